// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasScrollView.h"

#include "editor/CanvasView.h"

#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace quillo {

CanvasScrollView::CanvasScrollView(CanvasView *canvas, QWidget *parent)
    : QScrollArea(parent), m_canvas(canvas)
{
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette palette = viewport()->palette();
    palette.setBrush(QPalette::Window, QBrush(checkerboardTile()));
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    setWidget(canvas);
    // The scroll area turns its widget's background filling on; the canvas would fill itself with the
    // viewport's translucent tile a second time, darker and out of step with the one behind it.
    canvas->setAutoFillBackground(false);
}

double CanvasScrollView::magnification() const
{
    return m_canvas->magnification();
}

double CanvasScrollView::clampMagnification(double magnification)
{
    if (!(magnification > 0))
        return minMagnification;
    return std::clamp(magnification, minMagnification, maxMagnification);
}

void CanvasScrollView::setMagnification(double magnification)
{
    if (m_animation)
        m_animation->stop();
    applyMagnification(magnification);
}

void CanvasScrollView::applyMagnification(double magnification)
{
    const double clamped = clampMagnification(magnification);
    if (clamped == m_canvas->magnification())
        return;
    // Keep the point at the middle of the view in the middle while zooming.
    const QSizeF view = viewport()->size();
    const QPointF middle(horizontalScrollBar()->value() + view.width() / 2,
                         verticalScrollBar()->value() + view.height() / 2);
    const double ratio = clamped / m_canvas->magnification();
    m_canvas->setMagnification(clamped);
    horizontalScrollBar()->setValue(qRound(middle.x() * ratio - view.width() / 2));
    verticalScrollBar()->setValue(qRound(middle.y() * ratio - view.height() / 2));
    emit magnificationChanged(clamped);
}

void CanvasScrollView::animateMagnification(double target, int durationMs)
{
    const double clamped = clampMagnification(target);
    if (m_animation)
        m_animation->stop();
    if (durationMs <= 0) {
        applyMagnification(clamped);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(magnification());
    animation->setEndValue(clamped);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyMagnification(value.toDouble()); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QSizeF CanvasScrollView::visibleSize() const
{
    return viewport()->size();
}

const QPixmap &CanvasScrollView::checkerboardTile()
{
    static const QPixmap tile = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QColor light = Qt::gray;
        light.setAlphaF(0.10);
        painter.fillRect(QRect(0, 0, 16, 16), light);
        QColor dark = Qt::gray;
        dark.setAlphaF(0.18);
        painter.fillRect(QRect(0, 0, 8, 8), dark);
        painter.fillRect(QRect(8, 8, 8, 8), dark);
        return pixmap;
    }();
    return tile;
}

} // namespace quillo
