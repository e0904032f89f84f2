// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/KeyCap.h"

#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillo {

KeyCap::KeyCap(const QString &key, bool pressed, QWidget *parent)
    : QWidget(parent), m_key(key), m_pressed(pressed)
{
    setFont(Theme::systemFont(13, QFont::Medium));
    setFixedSize(sizeHint());
}

QSize KeyCap::sizeHint() const
{
    const double text = QFontMetricsF(font()).horizontalAdvance(m_key);
    return QSize(std::max(24, int(std::ceil(text + 12))), 23);
}

void KeyCap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_pressed ? Theme::accent() : Theme::fill());
    painter.drawRoundedRect(shape, 6, 6);
    if (!m_pressed) {
        painter.setPen(QPen(Theme::separator(), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    }
    painter.setPen(m_pressed ? QColor(Qt::white) : Theme::text());
    painter.drawText(shape, Qt::AlignCenter, m_key);
}

} // namespace quillo
