// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QScrollArea>

class QVariantAnimation;

namespace quillo {

class CanvasView;

// The canvas's zoomable scroll view: magnification 0.1 to 8, a canvas smaller than the view kept centred,
// scroll bars only while the canvas overflows, a checkerboard behind a transparent canvas. The canvas is
// drawn at one point per image point times the magnification; zooming never changes the document.
class CanvasScrollView : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(double magnification READ magnification WRITE setMagnification NOTIFY magnificationChanged)

public:
    static constexpr double minMagnification = 0.1;
    static constexpr double maxMagnification = 8;

    explicit CanvasScrollView(CanvasView *canvas, QWidget *parent = nullptr);

    CanvasView *canvas() const { return m_canvas; }
    double magnification() const;
    // Clamped to minMagnification ... maxMagnification; stops a running zoom animation.
    void setMagnification(double magnification);
    // Animated over durationMs (at once for 0); the target is clamped.
    void animateMagnification(double target, int durationMs);
    static double clampMagnification(double magnification);
    // The visible area in window points.
    QSizeF visibleSize() const;

    // The 16 x 16 point tile behind the canvas, made once.
    static const QPixmap &checkerboardTile();

signals:
    void magnificationChanged(double magnification);

private:
    void applyMagnification(double magnification);

    CanvasView *m_canvas;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace quillo
