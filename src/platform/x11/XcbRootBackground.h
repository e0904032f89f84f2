// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbImageReader.h"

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
};

} // namespace quillo
