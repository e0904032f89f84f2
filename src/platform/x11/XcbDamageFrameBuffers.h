// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbConnection.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <xcb/render.h>
#include <xcb/shm.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

namespace quillo {

class XcbImageReader;

// The frames of a recording kept in shared-memory pixmaps that the server updates by copying only what
// changed on the screen. Each buffer keeps the damage it has not seen yet (what changed while it was lent
// out, what was drawn over it), so a buffer taken again gets every region it missed and nothing more.
// Frames go downstream without a copy; a buffer is taken again only once the last image of it is gone.
// Used on one thread (the capture thread); the images may be dropped on any thread.
class XcbDamageFrameBuffers
{
public:
    static constexpr int bufferCount = 3;

    // Null where the server cannot copy into shared pixmaps with RENDER (the caller reads whole frames).
    // region: root pixels.
    static std::unique_ptr<XcbDamageFrameBuffers> create(XcbConnection &connection,
                                                         const XcbImageReader &reader, const QRect &region);
    ~XcbDamageFrameBuffers();
    XcbDamageFrameBuffers(const XcbDamageFrameBuffers &) = delete;
    XcbDamageFrameBuffers &operator=(const XcbDamageFrameBuffers &) = delete;

    // Changed root pixels: every buffer copies them when it is next taken.
    void damage(const QRegion &rootPixels);
    // Brings every buffer up to date with the screen before the first frame: the server's first write into
    // each shared pixmap maps its pages on its side, which under load holds up everything else it serves
    // (the user's keys among them) for a while; each is then read through once on our side. False when the
    // server failed to copy.
    bool fillAll();
    // A buffer no image downstream holds, brought up to date with the screen; none when every buffer is
    // still held or the server failed to copy.
    std::optional<int> refresh();
    // The buffer's pixels for drawing over them before it is lent (never copy this image).
    QImage &canvas(int buffer) { return m_buffers[size_t(buffer)].canvas; }
    // Root pixels drawn over in the buffer (cursor, rebuilt windows): copied from the screen next time.
    void markDrawn(int buffer, const QRegion &rootPixels);
    // The buffer as an image for downstream; it stays taken until the image and its copies are gone.
    QImage lend(int buffer);
    // Pixels the last refresh copied from the screen.
    qint64 lastCopiedPixels() const { return m_lastCopied; }
    // The server refused a copy (the region left the screen): whole frames must be read instead.
    bool broken() const { return m_broken; }

    struct Memory;

private:
    struct Buffer
    {
        xcb_shm_seg_t segment = 0;
        xcb_pixmap_t pixmap = XCB_NONE;
        xcb_render_picture_t picture = XCB_NONE;
        QImage canvas;
        QRegion unseen; // root pixels
    };

    XcbDamageFrameBuffers(XcbConnection &connection, const QRect &region);
    bool copy(Buffer &buffer);
    void readThrough(const QImage &canvas);

    XcbConnection &m_connection;
    QRect m_region;
    xcb_render_picture_t m_root = XCB_NONE;
    std::array<Buffer, bufferCount> m_buffers;
    std::shared_ptr<Memory> m_memory;
    qint64 m_lastCopied = 0;
    bool m_broken = false;
    quint64 m_readThroughSum = 0;
};

} // namespace quillo
