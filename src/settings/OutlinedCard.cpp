// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OutlinedCard.h"

#include <QPainter>
#include <QPainterPath>

namespace quillo {

void paintOutlinedCard(QPainter &painter, const QRectF &bounds, const QColor &fill, const QColor &border,
                       qreal borderWidth)
{
    constexpr qreal radius = 10;
    const qreal inset = borderWidth / 2;
    QPainterPath card;
    card.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(card, fill);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(card);
    painter.restore();
}

} // namespace quillo
