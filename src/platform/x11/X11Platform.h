// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbScreenGrabber.h"
#include "platform/x11/XcbWallpaperSource.h"
#include "platform/x11/XcbWindowList.h"

#include <memory>

namespace quillo {

// The X11 backends over one connection, made once at start when the application runs on xcb.
class X11Platform
{
public:
    // None when the application does not run on the xcb platform.
    static std::unique_ptr<X11Platform> create();

    XcbConnection &connection() { return *m_connection; }
    XcbScreenGrabber &screenGrabber() { return m_grabber; }
    XcbWindowList &windowList() { return m_windowList; }
    XcbWallpaperSource &wallpaperSource() { return m_wallpaper; }

private:
    explicit X11Platform(std::unique_ptr<XcbConnection> connection);

    std::unique_ptr<XcbConnection> m_connection;
    XcbScreenGrabber m_grabber;
    XcbWindowList m_windowList;
    XcbWallpaperSource m_wallpaper;
};

} // namespace quillo
