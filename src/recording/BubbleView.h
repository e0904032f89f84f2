// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillo {

// The webcam bubble's content: the camera's picture, mirrored and cut to a disc (black before the first
// picture), with a white rim; dragged from inside, resized about its centre from the rim, by the wheel and by
// pinching.
class BubbleView : public QWidget
{
    Q_OBJECT

public:
    BubbleView(std::function<QRectF()> frame, std::function<void(const QRectF &)> setFrame,
               QWidget *parent = nullptr);

    // The disc a bubble of size takes, for shaping its panel.
    static QRegion disc(QSize size);
    // The camera's newest frame, as captured.
    void setPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Drag
    {
        QPointF pointer;
        QRectF frame;
        bool resizing = false;
    };
    void resizeTo(double side);

    std::function<QRectF()> m_frame;
    std::function<void(const QRectF &)> m_setFrame;
    std::optional<Drag> m_drag;
    QImage m_picture;
};

} // namespace quillo
