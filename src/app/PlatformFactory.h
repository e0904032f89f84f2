// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformCapabilities.h"

#include <QString>

#include <memory>

namespace quillo {

class DesktopSettingsSource;
class GlobalKeyMonitor;
class GlobalShortcutBackend;
class WindowSystem;
class ScrollPoster;
class ScreenGrabBackend;
class WallpaperSource;
class WindowListBackend;

// Chooses the platform backends once, at start, from the session: X11 when Qt itself runs on xcb (an X11
// session, or XWayland inside a Wayland one), else none. QUILLO_PLATFORM=x11 or =none overrides the
// choice; "none" leaves every facility unavailable.
class PlatformFactory
{
public:
    enum class Backend { none, x11 };

    // What the choice depends on, read from the environment and from Qt.
    struct Session
    {
        QString requested;           // QUILLO_PLATFORM, empty when unset
        QString sessionType;         // XDG_SESSION_TYPE
        bool waylandDisplay = false; // WAYLAND_DISPLAY is set
        QString qtPlatform;          // QGuiApplication::platformName()
    };

    struct Choice
    {
        Backend backend = Backend::none;
        QString reason; // for the log line
    };

    // The backends of the session, owned by this value; a pointer is null where the facility is
    // unavailable, and capabilities says what the backend can do.
    struct Platform
    {
        Backend backend = Backend::none;
        PlatformCapabilities capabilities;
        ScreenGrabBackend *screenGrab = nullptr;
        WindowListBackend *windowList = nullptr;
        WallpaperSource *wallpaper = nullptr;
        GlobalShortcutBackend *globalShortcuts = nullptr;
        WindowSystem *windowSystem = nullptr;   // never null once made: without a backend, Qt's own
        GlobalKeyMonitor *keyMonitor = nullptr; // null: keys of other programs cannot be observed
        ScrollPoster *scrollPoster = nullptr;   // null: no wheel clicks can be posted
        // The desktop's own settings (colour scheme, animations, screenshot keys, desktop picture), read in
        // the background and cached; there with every backend, none included.
        DesktopSettingsSource *desktopSettings = nullptr;

        std::shared_ptr<void> owner;        // keeps the display server's backends alive
        std::shared_ptr<void> desktopOwner; // keeps desktopSettings alive
    };

    PlatformFactory() = delete;

    static Session currentSession();
    static Choice choose(const Session &session);
    // Builds what choose() picks for the current session (needs the application object) and logs the
    // choice once.
    static Platform create();
};

} // namespace quillo
