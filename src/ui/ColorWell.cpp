// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ColorWell.h"

#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QPainter>
#include <cmath>

namespace quillo {

ColorWell::ColorWell(quint32 hex, bool selected, qreal size, QWidget *parent)
    : KitButton(parent), m_hex(hex & 0xFFFFFF), m_selected(selected), m_size(size),
      m_ringWidth(selected ? selectedRingWidth : 0)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("#%1").arg(m_hex, 6, 16, QLatin1Char('0')).toUpper());
}

void ColorWell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    Motion::animateView(this, "ringWidth", selected ? selectedRingWidth : 0.0, hoverSpring);
}

void ColorWell::setRingWidth(qreal width)
{
    m_ringWidth = width;
    update();
}

QSize ColorWell::sizeHint() const
{
    const int side = int(std::ceil(m_size + 4));
    return {side, side};
}

void ColorWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(0, 0, m_size + 4, m_size + 4);
    const QRectF disc = outer.adjusted(2, 2, -2, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::colorFromHex(m_hex));
    painter.drawEllipse(disc);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.12f), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(0.25, 0.25, -0.25, -0.25));
    const qreal ring = std::clamp(m_ringWidth, 0.0, 2.5);
    if (ring > 0.01) {
        painter.setPen(QPen(Theme::accent(), ring));
        painter.drawEllipse(outer.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
}

} // namespace quillo
