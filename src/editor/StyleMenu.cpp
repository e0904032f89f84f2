// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StyleMenu.h"

#include "ui/Theme.h"

#include <QMenu>

namespace quillo {

StyleMenu::StyleMenu(const QString &title, const QStringList &items, std::function<void(int)> pick,
                     QWidget *parent)
    : MenuLabelButton(6, 4, parent)
{
    setParts({text(title, Theme::systemFont(13, QFont::Medium), &Theme::text, minTitleWidth)});
    setAccessibleName(title);
    QMenu *menu = makeMenu();
    for (int i = 0; i < items.size(); ++i)
        menu->addAction(items.at(i), this, [pick, i] { pick(i); });
}

} // namespace quillo
