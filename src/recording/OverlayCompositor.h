// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/FrameCompositor.h"
#include "recording/ZoomSpring.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <mutex>
#include <optional>
#include <vector>

class QPainter;

namespace quillo {

// The recording's frame compositor: the auto-zoom (a spring-driven crop scaled back up with bilinear
// sampling at sub-pixel positions, so a slow pan never jumps by whole pixels), then the webcam bubble and the
// keystroke pill at fixed places of the output. render runs on the writer's thread; the setters run on the
// main thread (the camera on its own) and only copy under the lock, which render holds only to read them.
// Points are output pixels with the origin at the recorded area's top-left corner; times are host-clock
// seconds (HostClock).
class OverlayCompositor final : public FrameCompositor
{
public:
    static constexpr double zoomScale = 1.8;
    static constexpr double activitySeconds = 1.5;
    // How far the zoom centre may stray from the pointer, as a share of the zoomed view.
    static constexpr double pointerReach = 0.4;
    static constexpr double longestStep = 0.1;
    static constexpr double pillSeconds = 1.0;
    static constexpr double pillFadeSeconds = 0.3;
    static constexpr double pillBottomPoints = 28;
    // Output buffers kept for reuse; the writer holds at most the frame it encodes and the last one.
    static constexpr int poolSize = 3;

    struct Activity
    {
        QPointF point;
        double time = 0;
    };

    // size: the output in pixels; scale: pixels per point; origin: the recorded area's top-left corner in
    // global points.
    OverlayCompositor(QSize size, double scale, QPointF origin);

    void setAutoZoom(bool on);
    bool autoZoom() const;
    void setActivity(QPointF point, double time);
    std::optional<Activity> activity() const;
    // The pointer's global position in points; none where it is not known.
    void setPointer(std::optional<QPointF> global);
    // pill: premultiplied ARGB at the display's scale; a null image removes the pill.
    void setPill(const QImage &pill, double time);
    void clearPill();
    QImage pill() const;
    double pillTime() const;
    // Output pixels, top-left origin; none: no bubble.
    void setBubble(std::optional<QRectF> bubble);
    std::optional<QRectF> bubble() const;
    // The latest camera picture (32-bit); a null image: none.
    void setCamera(const QImage &camera);

    // With nothing to draw over the whole screen (no zoom, bubble or pill) the screen itself, not a copy.
    QImage render(const QImage &screen, double hostSeconds, QSize outputSize) override;
    // The same frame in bands: zoomed rows are scaled into a small strip, and rows with nothing over them
    // are the screen's own rows when unzoomed.
    bool renderRows(const QImage &screen, double hostSeconds, QSize outputSize, const RowSink &rows) override;
    // Fills the band strip: a fresh buffer's first write costs far more than a copy (every page faults in).
    void prepare(QSize outputSize) override;

    QSize size() const { return m_size; }
    double scale() const { return m_scale; }
    // The writer thread's spring; for tests between renders.
    const ZoomSpring &zoom() const { return m_zoom; }

    // Output pixels of a global point; none outside the output.
    std::optional<QPointF> cursorPixel(QPointF global) const;
    // Where the zoom heads at now: scale 1.8 towards a recent activity (kept near the pointer when it is
    // inside), else scale 1 where the view stands.
    static std::pair<double, QPointF> zoomTarget(bool autoZoom, const std::optional<Activity> &activity,
                                                 std::optional<QPointF> cursor, QSizeF size,
                                                 QPointF currentCenter, double now);
    // The part of the output shown at scale about center, kept inside the frame; the whole frame at 1.
    static QRectF visibleRect(QSizeF size, double scale, QPointF center);
    // The pill's opacity elapsed seconds after it was shown (0: not drawn).
    static double pillOpacity(double elapsed);
    // The pill's top-left corner in a frame of size.
    static QPoint pillPlace(QSize frame, QSize pill, double scale);

private:
    struct Inputs
    {
        bool autoZoom = false;
        QImage camera;
        std::optional<QRectF> bubble;
        QImage pill;
        double pillTime = 0;
        std::optional<Activity> activity;
        std::optional<QPointF> pointer;
    };

    // One frame's work, the spring stepped to its time.
    struct Frame
    {
        QSize output;
        QRectF crop; // screen pixels
        std::optional<QRectF> bubble;
        QImage camera;
        QImage pill;
        double pillOpacity = 0;
        bool bare = false; // the screen itself is the frame
    };

    Inputs inputs() const;
    Frame plan(const QImage &screen, double hostSeconds, QSize outputSize);
    // Draws the bubble and pill over rows of the frame from firstRow down.
    void drawOverlays(QImage &rows, int firstRow, const Frame &frame);
    bool overlaysCross(int firstRow, int count, const Frame &frame) const;
    QImage takeBuffer(QSize size);
    void drawBubble(QPainter &painter, const QImage &camera, const QRectF &bubble);
    QRect bubbleArea(const QRectF &bubble) const;
    void renderBubble(const QImage &camera, double width);

    const QSize m_size;
    const double m_scale;
    const QPointF m_origin;

    mutable std::mutex m_lock;
    Inputs m_inputs;

    // The writer thread's alone.
    ZoomSpring m_zoom;
    std::optional<double> m_lastRender;
    std::vector<QImage> m_pool;
    QImage m_strip;       // renderRows' band
    QImage m_bubbleLayer; // the finished circle for the camera picture and width below
    qint64 m_cameraKey = 0;
    double m_bubbleWidth = 0;
};

} // namespace quillo
