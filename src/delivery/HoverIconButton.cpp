// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/HoverIconButton.h"

#include "ui/IconLibrary.h"
#include "ui/Theme.h"

#include <QPainter>

namespace quillo {

HoverIconButton::HoverIconButton(const QString &symbol, const QString &title, bool destructive, int size,
                                 QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol), m_destructive(destructive), m_size(size)
{
    setToolTip(title);
    setAccessibleName(title);
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void HoverIconButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HoverIconButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HoverIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = (isDown() ? 0.94 : 1.0) * (m_hover ? 1.08 : 1.0);
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    painter.scale(scale, scale);
    const QRectF disc(-m_size / 2.0 + 1, -m_size / 2.0 + 1, m_size - 2, m_size - 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(disc.translated(0, 1));
    QColor white(Qt::white);
    white.setAlphaF(m_hover ? 1.0 : 0.92);
    painter.setBrush(white);
    painter.drawEllipse(disc);
    const QColor glyph = m_destructive ? Theme::danger() : QColor(21, 20, 25);
    const qreal side = 0.42 * m_size;
    const QPixmap icon = IconLibrary::pixmap(m_symbol, side, glyph, devicePixelRatioF());
    painter.drawPixmap(QRectF(-side / 2, -side / 2, side, side), icon, QRectF(icon.rect()));
}

} // namespace quillo
