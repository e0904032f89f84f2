// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/AlignmentSwatch.h"

#include "ui/ColorMix.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillo {

AlignmentSwatch::AlignmentSwatch(int value, QWidget *parent) : SelectableButton(parent), m_value(value)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    static const char *const names[] = {
        QT_TRANSLATE_NOOP("BackgroundPanel", "Top left"),     QT_TRANSLATE_NOOP("BackgroundPanel", "Top"),
        QT_TRANSLATE_NOOP("BackgroundPanel", "Top right"),    QT_TRANSLATE_NOOP("BackgroundPanel", "Left"),
        QT_TRANSLATE_NOOP("BackgroundPanel", "Center"),       QT_TRANSLATE_NOOP("BackgroundPanel", "Right"),
        QT_TRANSLATE_NOOP("BackgroundPanel", "Bottom left"),  QT_TRANSLATE_NOOP("BackgroundPanel", "Bottom"),
        QT_TRANSLATE_NOOP("BackgroundPanel", "Bottom right"),
    };
    // Only for assistive technology: the cell has no text and no tooltip.
    setAccessibleName(QCoreApplication::translate("BackgroundPanel", names[std::clamp(value, 0, 8)]));
}

void AlignmentSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF block(QPointF(0, 0), QSizeF(size));
    QPainterPath shape;
    shape.addRoundedRect(block, 4, 4);
    painter.fillPath(shape, mixFill(Theme::fill(), Theme::fillStrong(), hoverProgress()));
    const qreal selected = std::clamp(selectionProgress(), 0.0, 1.0);
    if (selected > 0) {
        painter.setOpacity(selected);
        painter.fillPath(shape, Theme::accentGradient(block));
    }
    painter.setOpacity(1);
}

} // namespace quillo
