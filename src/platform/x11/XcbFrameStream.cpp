// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbFrameStream.h"

#include "platform/x11/X11DisplayGeometry.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbDamageFrameBuffers.h"
#include "platform/x11/XcbOwnConnection.h"
#include "platform/x11/XcbScreenGrabber.h"

#include <QPainter>

#include <xcb/damage.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <ctime>
#include <deque>
#include <vector>

namespace quillo {

namespace {

std::chrono::nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void sleepUntil(std::chrono::nanoseconds deadline)
{
    timespec at{};
    at.tv_sec = time_t(deadline.count() / 1'000'000'000);
    at.tv_nsec = long(deadline.count() % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

} // namespace

struct XcbFrameStream::Capture
{
    XcbOwnConnection own;
    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<XcbScreenGrabber> grabber;
    // Null where the server cannot update shared pixmaps: whole frames are read then.
    std::unique_ptr<XcbDamageFrameBuffers> buffers;
    xcb_damage_damage_t damage = XCB_NONE;
    uint8_t damageEvent = 0;
    uint8_t xfixesEvent = 0;
    uint8_t xinputOpcode = 0; // 0: no click rings
    // The frames lent downstream; one only this list still holds has come back.
    std::deque<QImage> lent;
    QImage cursor;
    QPoint hotspot;
    QPoint pointer{-1, -1};
    bool dirty = true;
    bool cursorStale = true;
    struct Ring
    {
        QPoint at; // root pixels
        std::chrono::nanoseconds pressed;
    };
    std::vector<Ring> rings;

    xcb_connection_t *c() const { return own.connection.get(); }
};

XcbFrameStream::XcbFrameStream(QByteArray displayName, xcb_connection_t *markOwner, QRect rootPixels,
                               Options options)
    : m_displayName(std::move(displayName)), m_markOwner(markOwner), m_rootPixels(rootPixels),
      m_options(std::move(options))
{
}

XcbFrameStream::~XcbFrameStream()
{
    stop();
}

namespace {

QString openDamage(xcb_connection_t *c, xcb_window_t root, xcb_damage_damage_t &damage, uint8_t &firstEvent)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_damage_id);
    if (!extension || !extension->present)
        return QStringLiteral("The X server lacks the DAMAGE extension.");
    XcbReply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    if (!version)
        return QStringLiteral("The X server lacks the DAMAGE extension.");
    firstEvent = extension->first_event;
    damage = xcb_generate_id(c);
    // Raw rectangles: each change names its area, so changes outside the region cost no frame.
    xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    return {};
}

uint8_t selectClicks(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present)
        return 0;
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return 0;
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    xcb_input_xi_select_events(c, root, 1, &mask.head);
    return extension->major_opcode;
}

} // namespace

QString XcbFrameStream::start(Sink sink)
{
    if (m_thread.joinable())
        return QStringLiteral("The stream is already running.");
    if (m_rootPixels.isEmpty())
        return QStringLiteral("The region to record is empty.");
    auto capture = std::make_unique<Capture>();
    capture->own = XcbOwnConnection::open(m_displayName);
    if (capture->own.root == XCB_NONE)
        return QStringLiteral("Could not connect to the X server.");
    xcb_connection_t *c = capture->c();
    if (const QString error = openDamage(c, capture->own.root, capture->damage, capture->damageEvent);
        !error.isEmpty())
        return error;
    capture->connection = std::make_unique<XcbConnection>(c);
    capture->grabber = std::make_unique<XcbScreenGrabber>(*capture->connection);
    capture->grabber->setMarkOwner(m_markOwner);
    capture->buffers =
        XcbDamageFrameBuffers::create(*capture->connection, capture->grabber->reader(), m_rootPixels);
    if (const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        m_options.showCursor && xfixes && xfixes->present) {
        capture->xfixesEvent = xfixes->first_event;
        xcb_xfixes_select_cursor_input(c, capture->own.root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
    }
    if (m_options.showCursor && m_options.showClicks)
        capture->xinputOpcode = selectClicks(c, capture->own.root);
    xcb_flush(c);
    m_sink = std::move(sink);
    m_stopping = false;
    m_capture = std::move(capture);
    m_thread = std::thread([this, capture = m_capture.get()] { run(*capture); });
    return {};
}

void XcbFrameStream::stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    m_capture.reset();
}

namespace {

// Reads every queued event: damage inside the region and cursor changes mark the capture dirty; button
// presses start rings. False once the connection is broken.
bool drainEvents(XcbFrameStream::Capture &capture, const QRect &region)
{
    xcb_connection_t *c = capture.c();
    while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == capture.damageEvent + XCB_DAMAGE_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
            const QRect area(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
            if (area.intersects(region)) {
                capture.dirty = true;
                if (capture.buffers)
                    capture.buffers->damage(area);
            }
        } else if (capture.xfixesEvent && type == capture.xfixesEvent + XCB_XFIXES_CURSOR_NOTIFY) {
            capture.cursorStale = true;
        } else if (type == XCB_GE_GENERIC && capture.xinputOpcode) {
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            if (generic->extension == capture.xinputOpcode &&
                generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                const auto detail =
                    reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event)->detail;
                // Wheel clicks (buttons 4 to 7) are no clicks.
                if (detail < 4 || detail > 7)
                    capture.rings.push_back({capture.pointer, monotonicNow()});
            }
        }
        std::free(event);
    }
    return !xcb_connection_has_error(c);
}

void fetchCursor(XcbFrameStream::Capture &capture)
{
    xcb_connection_t *c = capture.c();
    XcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    capture.cursorStale = false;
    if (!reply || reply->width == 0 || reply->height == 0) {
        capture.cursor = QImage();
        return;
    }
    // XFixes hands out premultiplied ARGB, one 32-bit value per pixel.
    const QImage sprite(
        reinterpret_cast<const uchar *>(xcb_xfixes_get_cursor_image_cursor_image(reply.get())), reply->width,
        reply->height, reply->width * 4, QImage::Format_ARGB32_Premultiplied);
    capture.cursor = sprite.copy();
    capture.hotspot = QPoint(reply->xhot, reply->yhot);
}

QPoint readPointer(XcbFrameStream::Capture &capture)
{
    xcb_connection_t *c = capture.c();
    XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, capture.own.root), nullptr));
    return reply ? QPoint(reply->root_x, reply->root_y) : capture.pointer;
}

// Rings shrink from 28 to 12 pixels and fade over their life. Answers the root pixels drawn over.
QRegion drawOverlays(QImage &frame, XcbFrameStream::Capture &capture, const QRect &region,
                     std::chrono::nanoseconds now)
{
    const auto life = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(XcbFrameStream::clickRingSeconds));
    std::erase_if(capture.rings, [&](const auto &ring) { return now - ring.pressed > life; });
    if (capture.rings.empty() && capture.cursor.isNull())
        return {};
    QRegion drawn;
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &ring : capture.rings) {
        const double t =
            std::chrono::duration<double>(now - ring.pressed).count() / XcbFrameStream::clickRingSeconds;
        const double radius = 28 - 16 * t;
        painter.setPen(QPen(QColor(255, 200, 0, int(230 * (1 - t))), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(ring.at - region.topLeft()), radius, radius);
        drawn += QRect(ring.at - QPoint(32, 32), QSize(64, 64));
    }
    if (!capture.cursor.isNull()) {
        painter.drawImage(capture.pointer - capture.hotspot - region.topLeft(), capture.cursor);
        drawn += QRect(capture.pointer - capture.hotspot, capture.cursor.size());
    }
    return drawn;
}

// The next frame from the damage-updated buffers: only what changed is copied; none when every buffer is
// still held downstream, or when the server refused the copy (the buffers are dropped then).
std::optional<QImage> nextBufferedFrame(XcbFrameStream::Capture &capture, const QRect &region,
                                        const FrameStream::Options &options, std::chrono::nanoseconds readAt)
{
    XcbDamageFrameBuffers &buffers = *capture.buffers;
    const std::optional<int> buffer = buffers.refresh();
    if (!buffer) {
        if (buffers.broken())
            capture.buffers.reset();
        return std::nullopt;
    }
    QImage &canvas = buffers.canvas(*buffer);
    QRegion drawn = capture.grabber->leaveOutOwnWindows(canvas, region, options.hideDesktopIcons);
    if (options.showCursor)
        drawn += drawOverlays(canvas, capture, region, readAt);
    buffers.markDrawn(*buffer, drawn);
    return buffers.lend(*buffer);
}

} // namespace

void XcbFrameStream::run(Capture &capture)
{
    const auto interval = std::chrono::nanoseconds(1'000'000'000LL / std::max(1, m_options.fps));
    if (capture.buffers && !capture.buffers->fillAll())
        capture.buffers.reset(); // whole frames are read instead
    auto deadline = monotonicNow();
    while (!m_stopping.load()) {
        deadline += interval;
        sleepUntil(deadline);
        const auto woke = monotonicNow();
        // A tick missed by far (the machine stalled) is not made up with a burst.
        if (woke - deadline > interval)
            deadline = woke;
        if (!drainEvents(capture, m_rootPixels)) {
            emit failed(QStringLiteral("The connection to the X server was lost."));
            break;
        }
        if (m_options.showCursor) {
            const QPoint pointer = readPointer(capture);
            if (pointer != capture.pointer) {
                capture.pointer = pointer;
                capture.dirty = capture.dirty || m_rootPixels.adjusted(-64, -64, 64, 64).contains(pointer);
            }
            if (capture.cursorStale) {
                fetchCursor(capture);
                capture.dirty = true;
            }
            if (!capture.rings.empty())
                capture.dirty = true;
        }
        if (!capture.dirty)
            continue;
        if (capture.buffers) {
            const auto readAt = monotonicNow();
            std::optional<QImage> frame = nextBufferedFrame(capture, m_rootPixels, m_options, readAt);
            if (!frame) {
                // Every buffer still held downstream; or the copy failed and whole frames are read from now.
                if (capture.buffers)
                    ++m_dropped;
                continue;
            }
            capture.dirty = false;
            m_copied += quint64(capture.buffers->lastCopiedPixels());
            m_sink(StreamFrame{std::move(*frame), readAt});
            continue;
        }
        std::erase_if(capture.lent, [](const QImage &image) { return image.isDetached(); });
        if (capture.lent.size() >= size_t(bufferCount)) {
            ++m_dropped;
            continue;
        }
        const auto readAt = monotonicNow();
        ScreenGrabBackend::Options grabOptions;
        grabOptions.hideDesktopIcons = m_options.hideDesktopIcons;
        ScreenGrab grab = capture.grabber->grabArea(m_rootPixels, grabOptions);
        if (!grab.ok())
            continue;
        capture.dirty = false;
        m_copied += quint64(m_rootPixels.width()) * quint64(m_rootPixels.height());
        QImage frame = std::move(grab.image);
        if (frame.format() != QImage::Format_RGB32)
            frame = frame.convertToFormat(QImage::Format_RGB32);
        if (m_options.showCursor)
            drawOverlays(frame, capture, m_rootPixels, readAt);
        capture.lent.push_back(frame);
        m_sink(StreamFrame{std::move(frame), readAt});
    }
    capture.lent.clear();
    capture.buffers.reset();
    if (capture.damage != XCB_NONE)
        xcb_damage_destroy(capture.c(), capture.damage);
    xcb_flush(capture.c());
}

std::unique_ptr<FrameStream> XcbFrameStreamBackend::open(const FrameStream::Options &options)
{
    const QList<X11DisplayGeometry::Display> displays = X11DisplayGeometry::current();
    const auto display = X11DisplayGeometry::find(displays, options.display);
    if (!display)
        return nullptr;
    const QRect root = X11DisplayGeometry::rootPixels(*display);
    const QRect pixels = options.pixels.translated(root.topLeft()) & root;
    return std::make_unique<XcbFrameStream>(m_displayName, m_markOwner, pixels, options);
}

} // namespace quillo
