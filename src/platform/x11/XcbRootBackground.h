// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbImageReader.h"
#include "platform/x11/XcbSegmentCanvas.h"

#include <QImage>
#include <QRect>

#include <optional>

namespace quillo {

// The root window's background: the picture a desktop or wallpaper setter publishes as its pixmap
// (_XROOTPMAP_ID, the older ESETROOT_PMAP_ID, the convention X desktops share), or what the root itself
// paints.
class XcbRootBackground
{
public:
    // The background cut to pixels (root space), opaque, black where the pixmap does not reach;
    // none when no background pixmap is published or it cannot be read.
    static std::optional<QImage> read(XcbConnection &connection, XcbImageReader &reader, const QRect &pixels);

    // What the root window paints as its own background (xsetroot's colour or tile) over pixels, opaque,
    // black beyond the root. X cannot be asked for a window's background, so a window that inherits the
    // root's is mapped off screen and read. None when a compositing manager holds the windows' contents
    // (the probe would show) or the server refuses. The picture may hold a shared-memory segment of the
    // reader: keep it only briefly.
    static std::optional<QImage> painted(XcbConnection &connection, XcbImageReader &reader,
                                         const QRect &pixels);

    // The published background, else the painted one, over pixels drawn onto canvas at at by the server,
    // black where it does not reach; nothing is read back. False when neither can be drawn (nothing is).
    static bool drawOnto(XcbConnection &connection, XcbSegmentCanvas &canvas, const QRect &pixels,
                         const QPoint &at);

private:
    struct Published
    {
        xcb_pixmap_t pixmap;
        QRect rect; // at the root's origin
        int depth;
    };
    // The pixmap published in property, if any.
    static std::optional<Published> published(XcbConnection &connection, const char *property);
    // A window mapped off screen over inside (root space) that paints the root's background; none when it
    // could not be kept off screen. The caller destroys it.
    static std::optional<xcb_window_t> probe(XcbConnection &connection, const QRect &inside);
};

} // namespace quillo
