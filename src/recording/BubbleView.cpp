// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/BubbleView.h"

#include "recording/WebcamBubble.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace quillo {

BubbleView::BubbleView(std::function<QRectF()> frame, std::function<void(const QRectF &)> setFrame,
                       QWidget *parent)
    : QWidget(parent), m_frame(std::move(frame)), m_setFrame(std::move(setFrame))
{
    setCursor(Qt::OpenHandCursor);
}

QRegion BubbleView::disc(QSize size)
{
    return QRegion(QRect(QPoint(0, 0), size), QRegion::Ellipse);
}

void BubbleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(disc);
    if (!m_picture.isNull()) {
        // The middle square of the picture, mirrored, filling the disc.
        const int side = std::min(m_picture.width(), m_picture.height());
        const QRect square((m_picture.width() - side) / 2, (m_picture.height() - side) / 2, side, side);
        QPainterPath clip;
        clip.addEllipse(disc);
        painter.save();
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(disc.right(), disc.top());
        painter.scale(-1, 1);
        painter.drawImage(QRectF(0, 0, disc.width(), disc.height()), m_picture, square);
        painter.restore();
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, int(std::lround(0.85 * 255))), 1.5));
    painter.drawEllipse(disc);
}

void BubbleView::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void BubbleView::mousePressEvent(QMouseEvent *event)
{
    const QRectF frame = m_frame();
    m_drag = Drag{event->globalPosition(), frame, WebcamBubble::grabsRim(event->position(), frame.width())};
    setCursor(m_drag->resizing ? Qt::CrossCursor : Qt::ClosedHandCursor);
}

void BubbleView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag)
        return;
    const QPointF m = event->globalPosition();
    if (m_drag->resizing) {
        const double side = WebcamBubble::draggedSide(m, m_drag->frame.center());
        QRectF frame(0, 0, side, side);
        frame.moveCenter(m_drag->frame.center());
        m_setFrame(frame);
        return;
    }
    m_setFrame(m_drag->frame.translated(m - m_drag->pointer));
}

void BubbleView::mouseReleaseEvent(QMouseEvent *)
{
    m_drag.reset();
    setCursor(Qt::OpenHandCursor);
}

void BubbleView::resizeTo(double side)
{
    const QRectF current = m_frame();
    QRectF frame(0, 0, side, side);
    frame.moveCenter(current.center());
    m_setFrame(frame);
}

void BubbleView::wheelEvent(QWheelEvent *event)
{
    const bool precise = !event->pixelDelta().isNull();
    const double delta = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    resizeTo(WebcamBubble::scrolledSide(m_frame().width(), delta, precise));
}

bool BubbleView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            resizeTo(WebcamBubble::clampSide(std::round(m_frame().width() * (gesture->value() + 1))));
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace quillo
