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
    const QString hexText = QStringLiteral("#%1").arg(m_hex, 6, 16, QLatin1Char('0')).toUpper();
    setToolTip(hexText);
    QString name = hexText;
    for (const Ink &ink : Theme::inks()) {
        if (ink.hex == m_hex)
            name = ink.name;
    }
    setAccessibleName(name);
}

QRectF ColorWell::disc() const
{
    return QRectF(2, 2, m_size, m_size);
}

void ColorWell::paintFocusRing(QPainter &painter) const
{
    // The accent ring already marks the chosen colour; focus is a contrasting ring on the disc.
    const QColor ink = Theme::colorFromHex(m_hex);
    const QColor ring = ink.lightnessF() > 0.6 ? QColor(0, 0, 0, 170) : QColor(255, 255, 255, 220);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ring, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc().adjusted(2.25, 2.25, -2.25, -2.25));
    painter.restore();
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
    const QRectF disc = this->disc();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::colorFromHex(m_hex));
    painter.drawEllipse(disc);
    // A hairline in the scheme's own separator colour: a dark well on a dark card keeps its edge.
    painter.setPen(QPen(Theme::separator(), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(0.25, 0.25, -0.25, -0.25));
    const qreal ring = std::clamp(m_ringWidth, 0.0, 2.5);
    if (ring > 0.01) {
        painter.setPen(QPen(Theme::accent(), ring));
        painter.drawEllipse(outer.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }
}

} // namespace quillo
