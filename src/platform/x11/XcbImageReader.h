// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbConnection.h"

#include <QImage>
#include <QRect>

#include <xcb/shm.h>

#include <optional>

namespace quillo {

// Reads pixels of a window or pixmap. Uses MIT-SHM when the server offers it: the server writes into
// one shared segment that stays attached between reads (a fresh segment per read costs the server and
// us a page fault per 4 KB), and the pixels are copied out of it in the pass that makes them opaque.
// Without MIT-SHM (a remote server) a plain GetImage.
class XcbImageReader
{
public:
    explicit XcbImageReader(XcbConnection &connection);
    ~XcbImageReader();
    XcbImageReader(const XcbImageReader &) = delete;
    XcbImageReader &operator=(const XcbImageReader &) = delete;

    bool usesSharedMemory() const { return m_shm; }
    // The pixels of rect (in drawable's space, inside it) of a drawable of the given depth. Depth 24
    // answers opaque Format_RGB32, depth 32 Format_ARGB32_Premultiplied. None when the server refuses
    // (the drawable is gone, rect leaves it) or the depth is not one of those two.
    std::optional<QImage> read(xcb_drawable_t drawable, const QRect &rect, int depth);

private:
    std::optional<QImage::Format> formatFor(int depth) const;
    std::optional<QImage> readShared(xcb_drawable_t drawable, const QRect &rect, QImage::Format format);
    std::optional<QImage> readPlain(xcb_drawable_t drawable, const QRect &rect, QImage::Format format);
    bool reserveSegment(size_t bytes);
    void releaseSegment();

    XcbConnection &m_connection;
    bool m_shm = false;
    xcb_shm_seg_t m_segment = 0;
    void *m_address = nullptr;
    size_t m_segmentBytes = 0;
};

} // namespace quillo
