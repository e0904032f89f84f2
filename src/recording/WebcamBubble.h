// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/HUDWindow.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTimer>

#include <memory>

namespace quillo {

class BubbleView;
class CameraSource;

class OverlayCompositor;
class WindowSystem;

// The webcam bubble of a recording: a round panel the user drags (from inside) and resizes (from within
// 14 points of the rim, by wheel or pinch), whose place the compositor draws the camera picture at. The
// camera's newest frame is taken 30 times a second, for the movie and for the panel (mirrored, as a mirror
// shows the user). Main thread only.
class WebcamBubble : public QObject
{
    Q_OBJECT

public:
    static constexpr double inset = 24;
    static constexpr double rimGrab = 14;
    static constexpr double smallest = 80;
    static constexpr double largest = 600;

    // region: the recorded area in global points. windowSystem null: no panel.
    static constexpr int framesPerSecond = 30;

    // camera: its picture (null: none, the panel shows a black disc and the movie no bubble).
    WebcamBubble(std::shared_ptr<OverlayCompositor> compositor, const QRectF &region, double scale,
                 WindowSystem *windowSystem, CameraSource *camera = nullptr, QObject *parent = nullptr);
    ~WebcamBubble() override;

    // The first side: 30 % of the area's shorter side, at most 220 points (it may be under 80).
    static double initialSide(QSizeF region);
    // Whether a press at point (in a bubble of side side) resizes rather than moves.
    static bool grabsRim(QPointF point, double side);
    // A resize by dragging to pointer about centre, within 80 … 600 points.
    static double draggedSide(QPointF pointer, QPointF centre);
    // A wheel step: delta in points for precise scrolling, else in lines.
    static double scrolledSide(double side, double delta, bool precise);
    static double clampSide(double side);

    // The panel's frame in global points.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    HUDWindow *panel() const { return m_window; }
    void close();

private:
    void syncFrame();
    void takeFrame();

    std::shared_ptr<OverlayCompositor> m_compositor;
    QRectF m_region;
    double m_scale;
    QRectF m_frame;
    QPointer<HUDWindow> m_window;
    BubbleView *m_view = nullptr;
    CameraSource *m_camera = nullptr;
    QTimer m_frames;
    qint64 m_lastFrame = 0; // the cache key of the frame shown last
};

} // namespace quillo
