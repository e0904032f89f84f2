// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StrokeMenu.h"

#include "annotation/StrokeMetrics.h"
#include "ui/Theme.h"

#include <QMenu>

namespace quillo {

StrokeMenu::StrokeMenu(StrokeSize stroke, std::function<void(StrokeSize)> pick, QWidget *parent)
    : MenuLabelButton(6, 5, parent)
{
    setStroke(stroke);
    setToolTip(tr("Stroke (S / M / L)"));
    setAccessibleName(tr("Stroke"));
    QMenu *menu = makeMenu();
    for (StrokeSize size : enumCases<StrokeSize>())
        menu->addAction(itemText(size), this, [pick, size] { pick(size); });
}

void StrokeMenu::setStroke(StrokeSize size)
{
    setParts({capsule(QSizeF(sampleWidth, sampleHeight(size)), &Theme::text),
              text(enumLabel(size), Theme::systemFont(12, QFont::DemiBold), &Theme::text)});
}

QString StrokeMenu::itemText(StrokeSize size)
{
    return tr("%1 — %2 pt").arg(enumLabel(size)).arg(qlonglong(StrokeMetrics::of(size).width));
}

qreal StrokeMenu::sampleHeight(StrokeSize size)
{
    return std::min(StrokeMetrics::of(size).width, maxSampleHeight);
}

} // namespace quillo
