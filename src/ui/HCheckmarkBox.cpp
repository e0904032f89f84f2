// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HCheckmarkBox.h"

#include "ui/CheckmarkShape.h"
#include "ui/KitButton.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QPainter>

namespace quillo {

HCheckmarkBox::HCheckmarkBox(bool on, QWidget *parent) : QWidget(parent), m_on(on), m_progress(on ? 1 : 0)
{
    setFixedSize(18, 18);
}

void HCheckmarkBox::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    Motion::animateView(this, "progress", on ? 1.0 : 0.0, KitButton::pressSpring);
}

void HCheckmarkBox::setProgress(qreal progress)
{
    m_progress = progress;
    update();
}

void HCheckmarkBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, 18, 18), m_progress);
}

void HCheckmarkBox::paint(QPainter &painter, const QRectF &box, qreal progress)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr qreal radius = 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fill());
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(QPen(Theme::outline(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    // A spring may overshoot; the fill and trim stay within their ranges.
    const qreal amount = std::clamp(progress, 0.0, 1.0);
    painter.setOpacity(painter.opacity() * amount);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accentGradient(box));
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = 4.5 * box.width() / 18;
    QPen tick(Qt::white, 1.8 * box.width() / 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(tick);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(CheckmarkShape::trimmed(box.adjusted(inset, inset, -inset, -inset), amount));
    painter.restore();
}

} // namespace quillo
