// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/WebcamBubble.h"

#include "platform/CameraSource.h"
#include "recording/BubbleView.h"
#include "recording/OverlayCompositor.h"
#include "ui/HUDWindow.h"

#include <algorithm>
#include <cmath>

namespace quillo {

WebcamBubble::WebcamBubble(std::shared_ptr<OverlayCompositor> compositor, const QRectF &region, double scale,
                           WindowSystem *windowSystem, CameraSource *camera, QObject *parent)
    : QObject(parent), m_compositor(std::move(compositor)), m_region(region), m_scale(scale), m_camera(camera)
{
    const double side = initialSide(region.size());
    m_frame = QRectF(region.left() + inset, region.bottom() - inset - side, side, side);
    if (windowSystem) {
        m_window = new HUDWindow(m_frame.toAlignedRect(), HUDWindow::status, *windowSystem);
        m_view = new BubbleView([this] { return m_frame; }, [this](const QRectF &frame) { setFrame(frame); });
        m_window->setContentWidget(m_view);
        m_window->setContentShape(BubbleView::disc(m_frame.size().toSize()));
        m_window->orderFront();
    }
    syncFrame();
    if (m_camera) {
        m_frames.setInterval(1000 / framesPerSecond);
        connect(&m_frames, &QTimer::timeout, this, &WebcamBubble::takeFrame);
        m_frames.start();
    }
}

void WebcamBubble::takeFrame()
{
    const QImage frame = m_camera->latest();
    if (frame.isNull() || frame.cacheKey() == m_lastFrame)
        return;
    m_lastFrame = frame.cacheKey();
    m_compositor->setCamera(frame);
    if (m_view)
        m_view->setPicture(frame);
}

WebcamBubble::~WebcamBubble()
{
    close();
    delete m_window;
}

double WebcamBubble::initialSide(QSizeF region)
{
    return std::round(std::min(std::min(region.width(), region.height()) * 0.3, 220.0));
}

bool WebcamBubble::grabsRim(QPointF point, double side)
{
    const double r = side / 2;
    return std::hypot(point.x() - r, point.y() - r) > r - rimGrab;
}

double WebcamBubble::clampSide(double side)
{
    return std::clamp(side, smallest, largest);
}

double WebcamBubble::draggedSide(QPointF pointer, QPointF centre)
{
    return clampSide(std::round(2 * std::hypot(pointer.x() - centre.x(), pointer.y() - centre.y())));
}

double WebcamBubble::scrolledSide(double side, double delta, bool precise)
{
    return clampSide(std::round(side * (delta * (precise ? 0.004 : 0.04) + 1)));
}

void WebcamBubble::setFrame(const QRectF &frame)
{
    m_frame = frame;
    if (m_window) {
        m_window->setGeometry(frame.toAlignedRect());
        m_window->setContentShape(BubbleView::disc(frame.size().toSize()));
    }
    syncFrame();
}

void WebcamBubble::syncFrame()
{
    m_compositor->setBubble(QRectF((m_frame.left() - m_region.left()) * m_scale,
                                   (m_frame.top() - m_region.top()) * m_scale, m_frame.width() * m_scale,
                                   m_frame.height() * m_scale));
}

void WebcamBubble::close()
{
    m_frames.stop();
    if (m_window)
        m_window->orderOut();
    m_compositor->setBubble(std::nullopt);
    m_compositor->setCamera(QImage());
}

} // namespace quillo
