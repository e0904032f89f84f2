// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/ProgressRing.h"

#include "ui/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

constexpr double lineWidth = 2.5;

} // namespace

ProgressRing::ProgressRing(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void ProgressRing::setValue(double value)
{
    value = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle =
        QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter.setPen(QPen(Theme::fill(), lineWidth));
    painter.drawEllipse(circle);
    painter.setPen(QPen(Theme::accent(), lineWidth, Qt::SolidLine, Qt::RoundCap));
    // Qt's angles are sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(circle, 90 * 16, -int(std::lround(m_value * 360 * 16)));
}

} // namespace quillo
