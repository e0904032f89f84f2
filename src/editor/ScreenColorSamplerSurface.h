// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/LoupeLayer.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace quillo {

// One display frozen for a colour pick: the still grab covering the display, with the overlay's loupe beside
// the pointer. A click picks the pixel under the pointer; Escape cancels.
class ScreenColorSamplerSurface : public QWidget
{
    Q_OBJECT
public:
    // still: the display's pixels; scale: its pixels per point.
    // coverFlags: what the window system needs of a window that covers a display.
    ScreenColorSamplerSurface(const QImage &still, double scale, Qt::WindowFlags coverFlags,
                              QWidget *parent = nullptr);

    // The colour under a point of this surface, or none outside the still.
    std::optional<quint32> colorAt(QPointF point) const;

signals:
    // A colour, or none when the user cancelled.
    void finished(std::optional<quint32> color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_still;
    double m_scale;
    LoupeLayer m_loupe;
    std::optional<QPointF> m_pointer;
};

} // namespace quillo
