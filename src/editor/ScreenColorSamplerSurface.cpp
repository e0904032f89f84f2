// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ScreenColorSamplerSurface.h"

#include "ui/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quillo {

ScreenColorSamplerSurface::ScreenColorSamplerSurface(const QImage &still, double scale,
                                                     Qt::WindowFlags coverFlags, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | coverFlags),
      m_still(still), m_scale(scale)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Pick a colour from the screen"));
    m_loupe.configure(scale);
}

std::optional<quint32> ScreenColorSamplerSurface::colorAt(QPointF point) const
{
    const QPoint pixel(int(std::floor(point.x() * m_scale)), int(std::floor(point.y() * m_scale)));
    if (!m_still.rect().contains(pixel))
        return std::nullopt;
    return Theme::hexFromColor(m_still.pixelColor(pixel));
}

void ScreenColorSamplerSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), m_still);
    if (m_pointer && !m_loupe.isHidden())
        m_loupe.paint(painter, LoupeLayer::origin(*m_pointer, size(), 0, false));
}

void ScreenColorSamplerSurface::mouseMoveEvent(QMouseEvent *event)
{
    m_pointer = event->position();
    m_loupe.setHidden(false);
    m_loupe.update(m_still, *m_pointer, m_scale);
    update();
}

void ScreenColorSamplerSurface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit finished(colorAt(event->position()));
    else
        emit finished(std::nullopt);
}

void ScreenColorSamplerSurface::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit finished(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillo
