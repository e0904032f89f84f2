// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbSharedSegmentPool.h"

#include <QImage>
#include <QRect>
#include <QTimer>

#include <xcb/render.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

// Reads pixels of a window or pixmap without copying them: through MIT-SHM the server writes into a
// shared segment that the answered image keeps (see XcbSharedSegmentPool); otherwise (a remote server,
// a small read, every segment lent) the image keeps the GetImage reply itself.
// A 24-bit pixel comes with an undefined padding byte that Qt reads as alpha. Where the server offers
// pixmaps in shared memory and RENDER, it converts the pixels to opaque ARGB as it writes them into the
// segment, in the one pass that GetImage would spend copying; otherwise we set the byte afterwards.
class XcbImageReader
{
public:
    // clock: the segments' idle time (the steady clock when none). Segments left unused for
    // XcbSharedSegmentPool::idleRelease are given up by a timer on the thread that made the reader.
    explicit XcbImageReader(XcbConnection &connection, XcbSharedSegmentPool::Clock clock = {});
    ~XcbImageReader();
    XcbImageReader(const XcbImageReader &) = delete;
    XcbImageReader &operator=(const XcbImageReader &) = delete;

    // Sends requests of the caller's once, behind the read's own: their replies then come with the read's
    // answer in one round trip, and none arrives ahead of it to wake the reply's reader twice.
    using Alongside = std::function<void()>;

    bool usesSharedMemory() const { return m_pool && m_pool->available(); }
    // The pixels of rect (in drawable's space, inside it) of a drawable of the given depth. Depth 24
    // answers opaque Format_RGB32, depth 32 Format_ARGB32_Premultiplied. None when the server refuses
    // (the drawable is gone, rect leaves it) or the depth is not one of those two. alongside runs exactly
    // once before the call returns. A brief image (dropped at once) may lie in a larger waiting segment.
    std::optional<QImage> read(xcb_drawable_t drawable, const QRect &rect, int depth,
                               const Alongside &alongside = {},
                               XcbSharedSegmentPool::Use use = XcbSharedSegmentPool::Use::kept);

    // Null without MIT-SHM.
    const XcbSharedSegmentPool *segments() const { return m_pool.get(); }
    // Whether a release of idle segments is due later, and that release (what the timer runs).
    bool releasePending() const { return m_releaseTimer.isActive(); }
    void releaseIdleSegments();
    // RENDER's formats for 24-bit opaque and 32-bit ARGB pixels where the server also offers pixmaps in
    // shared memory; 0 otherwise.
    xcb_render_pictformat_t opaqueFormat() const { return m_opaqueFormat; }
    xcb_render_pictformat_t argbFormat() const { return m_argbFormat; }

private:
    void findRenderFormats();
    std::optional<QImage::Format> formatFor(int depth) const;
    // Each sends its requests, then whatever alongside sends, then waits for the answer.
    std::optional<QImage> readRendered(xcb_drawable_t drawable, const QRect &rect, const Alongside &alongside,
                                       XcbSharedSegmentPool::Use use);
    std::optional<QImage> readShared(xcb_drawable_t drawable, const QRect &rect, QImage::Format format,
                                     const Alongside &alongside, XcbSharedSegmentPool::Use use);
    std::optional<QImage> readPlain(xcb_drawable_t drawable, const QRect &rect, QImage::Format format,
                                    const Alongside &alongside);

    XcbConnection &m_connection;
    QTimer m_releaseTimer; // before the pool: the pool's wake refers to it
    std::shared_ptr<XcbSharedSegmentPool> m_pool;
    // RENDER's formats for 24-bit x8r8g8b8 and 32-bit a8r8g8b8; 0 without shared pixmaps or RENDER.
    xcb_render_pictformat_t m_opaqueFormat = 0;
    xcb_render_pictformat_t m_argbFormat = 0;
};

} // namespace quillo
