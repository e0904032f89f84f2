// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SlidingPill.h"

#include "ui/Theme.h"

#include <QPainter>

namespace quillo {

SlidingPill::SlidingPill(qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SlidingPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accentGradient(QRectF(rect())));
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace quillo
