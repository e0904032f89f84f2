// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformCapabilities.h"
#include "platform/x11/X11GlobalKeyMonitor.h"
#include "platform/x11/X11GlobalShortcuts.h"
#include "platform/x11/X11InputMonitor.h"
#include "platform/x11/X11WindowMarkers.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XTestScrollPoster.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbFrameStream.h"
#include "platform/x11/XcbScreenGrabber.h"
#include "platform/x11/XcbWallpaperSource.h"
#include "platform/x11/XcbWindowList.h"

#include <memory>

namespace quillo {

// The X11 backends over one connection, made once at start when the application runs on xcb.
class X11Platform
{
public:
    // None when the application does not run on the xcb platform. settingsFile names the desktop's
    // picture file for the wallpaper source (none: the published root background only).
    static std::unique_ptr<X11Platform> create(XcbWallpaperSource::SettingsFile settingsFile = {});

    // X11 lets a client do all of it, and takes keys by passive grabs.
    static PlatformCapabilities capabilities();

    XcbConnection &connection() { return *m_connection; }
    XcbScreenGrabber &screenGrabber() { return m_grabber; }
    XcbWindowList &windowList() { return m_windowList; }
    XcbWallpaperSource &wallpaperSource() { return m_wallpaper; }
    // Null when the server refused the shortcuts' own connection.
    X11GlobalShortcuts *globalShortcuts() { return m_shortcuts->available() ? m_shortcuts.get() : nullptr; }
    X11WindowSystem &windowSystem() { return m_windowSystem; }
    // Null when the server has no XInput 2.
    X11GlobalKeyMonitor *globalKeyMonitor() { return m_keyMonitor.available() ? &m_keyMonitor : nullptr; }
    // Null when the server has no XTEST.
    XTestScrollPoster *scrollPoster() { return m_scrollPoster.available() ? &m_scrollPoster : nullptr; }
    XcbFrameStreamBackend &frameStreams() { return m_frameStreams; }
    X11InputMonitorBackend &inputMonitors() { return m_inputMonitors; }

private:
    X11Platform(std::unique_ptr<XcbConnection> connection, XcbWallpaperSource::SettingsFile settingsFile);

    std::unique_ptr<XcbConnection> m_connection;
    XcbScreenGrabber m_grabber;
    XcbWindowList m_windowList;
    XcbWallpaperSource m_wallpaper;
    std::unique_ptr<X11GlobalShortcuts> m_shortcuts;
    X11WindowSystem m_windowSystem;
    X11GlobalKeyMonitor m_keyMonitor;
    XTestScrollPoster m_scrollPoster;
    X11WindowMarkers m_markers;
    XcbFrameStreamBackend m_frameStreams;
    X11InputMonitorBackend m_inputMonitors;
};

} // namespace quillo
