// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbImageReader.h"

#include <QImage>
#include <QRect>

#include <optional>

namespace quillo {

// The picture a desktop or wallpaper setter publishes as the root window's background pixmap
// (_XROOTPMAP_ID, the older ESETROOT_PMAP_ID), the convention X desktops share.
class XcbRootBackground
{
public:
    // The background cut to pixels (root space), opaque, black where the pixmap does not reach;
    // none when no background pixmap is published or it cannot be read.
    static std::optional<QImage> read(XcbConnection &connection, XcbImageReader &reader, const QRect &pixels);
};

} // namespace quillo
