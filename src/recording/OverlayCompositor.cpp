// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/OverlayCompositor.h"

#include "recording/BilinearCrop.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillo {

OverlayCompositor::OverlayCompositor(QSize size, double scale, QPointF origin)
    : m_size(size), m_scale(scale), m_origin(origin)
{
    m_zoom.center = QPointF(size.width() / 2.0, size.height() / 2.0);
}

void OverlayCompositor::setAutoZoom(bool on)
{
    std::lock_guard lock(m_lock);
    m_inputs.autoZoom = on;
}

bool OverlayCompositor::autoZoom() const
{
    std::lock_guard lock(m_lock);
    return m_inputs.autoZoom;
}

void OverlayCompositor::setActivity(QPointF point, double time)
{
    std::lock_guard lock(m_lock);
    m_inputs.activity = Activity{point, time};
}

std::optional<OverlayCompositor::Activity> OverlayCompositor::activity() const
{
    std::lock_guard lock(m_lock);
    return m_inputs.activity;
}

void OverlayCompositor::setPointer(std::optional<QPointF> global)
{
    std::lock_guard lock(m_lock);
    m_inputs.pointer = global;
}

void OverlayCompositor::setPill(const QImage &pill, double time)
{
    std::lock_guard lock(m_lock);
    m_inputs.pill = pill;
    m_inputs.pillTime = pill.isNull() ? 0 : time;
}

void OverlayCompositor::clearPill()
{
    setPill(QImage(), 0);
}

QImage OverlayCompositor::pill() const
{
    std::lock_guard lock(m_lock);
    return m_inputs.pill;
}

double OverlayCompositor::pillTime() const
{
    std::lock_guard lock(m_lock);
    return m_inputs.pillTime;
}

void OverlayCompositor::setBubble(std::optional<QRectF> bubble)
{
    std::lock_guard lock(m_lock);
    m_inputs.bubble = bubble;
}

std::optional<QRectF> OverlayCompositor::bubble() const
{
    std::lock_guard lock(m_lock);
    return m_inputs.bubble;
}

void OverlayCompositor::setCamera(const QImage &camera)
{
    // The old picture is released after the lock, so its last owner never frees it under the lock.
    QImage previous;
    std::lock_guard lock(m_lock);
    previous = std::exchange(m_inputs.camera, camera);
}

OverlayCompositor::Inputs OverlayCompositor::inputs() const
{
    std::lock_guard lock(m_lock);
    return m_inputs;
}

std::optional<QPointF> OverlayCompositor::cursorPixel(QPointF global) const
{
    const QPointF pixel = (global - m_origin) * m_scale;
    if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() > m_size.width() || pixel.y() > m_size.height())
        return std::nullopt;
    return pixel;
}

std::pair<double, QPointF> OverlayCompositor::zoomTarget(bool autoZoom,
                                                         const std::optional<Activity> &activity,
                                                         std::optional<QPointF> cursor, QSizeF size,
                                                         QPointF currentCenter, double now)
{
    if (!autoZoom || !activity || now - activity->time >= activitySeconds)
        return {1.0, currentCenter};
    QPointF target = activity->point;
    if (cursor) {
        const double reachX = pointerReach * size.width() / zoomScale;
        const double reachY = pointerReach * size.height() / zoomScale;
        target.setX(std::clamp(target.x(), cursor->x() - reachX, cursor->x() + reachX));
        target.setY(std::clamp(target.y(), cursor->y() - reachY, cursor->y() + reachY));
    }
    return {zoomScale, target};
}

QRectF OverlayCompositor::visibleRect(QSizeF size, double scale, QPointF center)
{
    const double s = std::max(scale, 1.0);
    if (s <= 1.001)
        return QRectF(QPointF(0, 0), size);
    const double vw = size.width() / s;
    const double vh = size.height() / s;
    const double cx = std::min(std::max(center.x(), vw / 2), size.width() - vw / 2);
    const double cy = std::min(std::max(center.y(), vh / 2), size.height() - vh / 2);
    return QRectF(cx - vw / 2, cy - vh / 2, vw, vh);
}

double OverlayCompositor::pillOpacity(double elapsed)
{
    if (elapsed < pillSeconds)
        return 1;
    return std::max(0.0, 1 - (elapsed - pillSeconds) / pillFadeSeconds);
}

QPoint OverlayCompositor::pillPlace(QSize frame, QSize pill, double scale)
{
    // std::lround rounds halves away from zero.
    const int x = int(std::lround((frame.width() - pill.width()) * 0.5));
    const int bottom = frame.height() - int(std::lround(scale * pillBottomPoints));
    return QPoint(x, bottom - pill.height());
}

// A buffer leaves the pool while it is drawn (a shared image would copy itself on the first write) and
// goes back once the frame is done; one whose only owner is the pool again is free.
QImage OverlayCompositor::takeBuffer(QSize size)
{
    for (auto it = m_pool.begin(); it != m_pool.end(); ++it)
        if (it->size() == size && it->isDetached()) {
            QImage buffer = std::move(*it);
            m_pool.erase(it);
            return buffer;
        }
    if (int(m_pool.size()) >= poolSize) {
        // Every buffer is still held downstream: drop one of the wrong size, or skip the frame.
        const auto stale = std::find_if(m_pool.begin(), m_pool.end(),
                                        [size](const QImage &buffer) { return buffer.size() != size; });
        if (stale == m_pool.end())
            return {};
        m_pool.erase(stale);
    }
    return QImage(size, QImage::Format_RGB32);
}

void OverlayCompositor::prepare(QSize outputSize)
{
    if (outputSize.isEmpty())
        return;
    m_strip = QImage(outputSize.width(), bandRows, QImage::Format_RGB32);
    m_strip.fill(Qt::black);
}

OverlayCompositor::Frame OverlayCompositor::plan(const QImage &screen, double hostSeconds, QSize outputSize)
{
    const Inputs in = inputs();
    const QSizeF size(outputSize);
    const double dt = m_lastRender ? std::clamp(hostSeconds - *m_lastRender, 0.0, longestStep) : 0.0;
    m_lastRender = hostSeconds;
    const std::optional<QPointF> cursor = in.pointer ? cursorPixel(*in.pointer) : std::nullopt;
    const auto [targetScale, targetCenter] =
        zoomTarget(in.autoZoom, in.activity, cursor, size, m_zoom.center, hostSeconds);
    m_zoom.step(targetScale, targetCenter, dt);

    Frame frame;
    frame.output = outputSize;
    const QRectF visible = visibleRect(size, m_zoom.scale, m_zoom.center);
    if (in.bubble && !in.camera.isNull()) {
        frame.bubble = in.bubble;
        frame.camera = in.camera;
    }
    frame.pillOpacity = in.pill.isNull() ? 0 : pillOpacity(hostSeconds - in.pillTime);
    if (frame.pillOpacity > 0)
        frame.pill = in.pill;
    // Nothing to draw over the whole screen: the screen is the frame, as without overlays.
    frame.bare = !frame.bubble && frame.pillOpacity <= 0 && visible == QRectF(screen.rect()) &&
                 screen.size() == outputSize;
    // The screen may differ from the output by the odd pixel the encoder cuts off.
    const double sx = double(screen.width()) / size.width();
    const double sy = double(screen.height()) / size.height();
    frame.crop = QRectF(visible.x() * sx, visible.y() * sy, visible.width() * sx, visible.height() * sy);
    return frame;
}

QImage OverlayCompositor::render(const QImage &screen, double hostSeconds, QSize outputSize)
{
    if (screen.isNull() || outputSize.isEmpty())
        return {};
    const Frame frame = plan(screen, hostSeconds, outputSize);
    if (frame.bare)
        return screen;
    QImage output = takeBuffer(outputSize);
    if (output.isNull())
        return {};
    BilinearCrop::draw(screen, frame.crop, output);
    drawOverlays(output, 0, frame);
    m_pool.push_back(output);
    return output;
}

bool OverlayCompositor::renderRows(const QImage &screen, double hostSeconds, QSize outputSize,
                                   const RowSink &rows)
{
    if (screen.isNull() || outputSize.isEmpty())
        return false;
    const Frame frame = plan(screen, hostSeconds, outputSize);
    if (frame.bare) {
        rows(0, screen);
        return true;
    }
    if (m_strip.width() != outputSize.width())
        prepare(outputSize);
    BilinearCrop crop(screen, frame.crop, outputSize);
    const int width = outputSize.width();
    for (int first = 0; first < outputSize.height(); first += bandRows) {
        const int count = std::min(bandRows, outputSize.height() - first);
        const bool covered = overlaysCross(first, count, frame);
        if (crop.isWholeCopy() && !covered) {
            // The screen's own rows; their alpha byte is whatever the screen's is (the conversion skips it).
            const QPoint origin = crop.wholeOrigin();
            const QImage view(screen.constScanLine(origin.y() + first) + 4 * origin.x(), width, count,
                              screen.bytesPerLine(), QImage::Format_RGB32);
            rows(first, view);
            continue;
        }
        QImage band(m_strip.bits(), width, count, m_strip.bytesPerLine(), QImage::Format_RGB32);
        crop.drawRows(first, band);
        if (covered)
            drawOverlays(band, first, frame);
        rows(first, band);
    }
    return true;
}

// The bubble's layer is drawn at whole pixels (as the painter rounds a point), so any band draws it alike.
QRect OverlayCompositor::bubbleArea(const QRectF &bubble) const
{
    const int side = int(std::ceil(bubble.width()));
    return QRect(QPoint(qRound(bubble.x()), qRound(bubble.y())), QSize(side, side));
}

bool OverlayCompositor::overlaysCross(int firstRow, int count, const Frame &frame) const
{
    const auto crosses = [&](const QRect &area) {
        return area.top() < firstRow + count && area.bottom() >= firstRow;
    };
    if (frame.bubble && crosses(bubbleArea(*frame.bubble)))
        return true;
    return frame.pillOpacity > 0 &&
           crosses(QRect(pillPlace(frame.output, frame.pill.size(), m_scale), frame.pill.size()));
}

void OverlayCompositor::drawOverlays(QImage &rows, int firstRow, const Frame &frame)
{
    if (!frame.bubble && frame.pillOpacity <= 0)
        return;
    QPainter painter(&rows);
    painter.translate(0, -firstRow);
    if (frame.bubble)
        drawBubble(painter, frame.camera, *frame.bubble);
    if (frame.pillOpacity > 0) {
        painter.setOpacity(frame.pillOpacity);
        painter.drawImage(pillPlace(frame.output, frame.pill.size(), m_scale), frame.pill);
    }
}

// The camera fills the circle by its shorter side, mirrored like a mirror; a one-pixel soft edge and a
// white rim of one point, half a point in from the edge. The finished circle is kept until the camera
// picture or the bubble's size changes, so a frame only blends it in.
void OverlayCompositor::drawBubble(QPainter &painter, const QImage &camera, const QRectF &bubble)
{
    const double d = bubble.width();
    if (d <= 4 || camera.width() <= 0 || camera.height() <= 0)
        return;
    if (camera.cacheKey() != m_cameraKey || d != m_bubbleWidth)
        renderBubble(camera, d);
    painter.drawImage(bubbleArea(bubble).topLeft(), m_bubbleLayer);
}

void OverlayCompositor::renderBubble(const QImage &camera, double d)
{
    const int side = int(std::ceil(d));
    if (m_bubbleLayer.size() != QSize(side, side))
        m_bubbleLayer = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    m_bubbleLayer.fill(Qt::transparent);
    const QPointF middle(d / 2, d / 2);
    const double k = d / std::min(camera.width(), camera.height());
    const QImage scaled = camera
                              .scaled(QSize(std::max(1, int(std::lround(camera.width() * k))),
                                            std::max(1, int(std::lround(camera.height() * k)))),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .mirrored(true, false);
    QPainter painter(&m_bubbleLayer);
    // The antialiased disc first; the camera then takes its coverage, a soft edge of about a pixel.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(middle, d / 2 - 0.5, d / 2 - 0.5);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(middle - QPointF(scaled.width() / 2.0, scaled.height() / 2.0), scaled);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, int(std::lround(0.85 * 255))), m_scale));
    const double ring = d / 2 - m_scale;
    painter.drawEllipse(middle, ring, ring);
    m_cameraKey = camera.cacheKey();
    m_bubbleWidth = d;
}

} // namespace quillo
