// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformFacilities.h"

#include <QString>

namespace quillo {

// Chooses the platform backends once, at start, from the session: Wayland (stills through the desktop
// portal) when Qt or the session is Wayland, X11 when Qt runs on xcb in an X11 session, else none. Inside a
// Wayland session without the screenshot portal, a Qt on XWayland falls back to X11, which then sees only
// the X clients: that fallback offers no window list, pointer, keys or scrolling, and says so once.
// QUILLO_PLATFORM=x11, =wayland or =none overrides the choice; "none" leaves every facility of the display
// server unavailable.
class PlatformFactory
{
public:
    using Backend = PlatformFacilities::Backend;

    // What the choice depends on, read from the environment and from Qt.
    struct Session
    {
        QString requested;             // QUILLO_PLATFORM, empty when unset
        QString sessionType;           // XDG_SESSION_TYPE
        bool waylandDisplay = false;   // WAYLAND_DISPLAY is set
        QString qtPlatform;            // QGuiApplication::platformName()
        bool screenshotPortal = false; // the session bus offers org.freedesktop.portal.Screenshot
    };

    struct Choice
    {
        Backend backend = Backend::none;
        QString reason;                // for the log line
        bool xwaylandFallback = false; // X11 under XWayland: only X clients are seen
    };

    PlatformFactory() = delete;

    static Session currentSession();
    static Choice choose(const Session &session);
    // What X11 can still do when it sees only the X clients of a Wayland session.
    static PlatformCapabilities xwaylandCapabilities(PlatformCapabilities x11);
    // Builds what choose() picks for the current session (needs the application object), with the
    // desktop's services and the permission backend of that session, and logs the choice once. The record
    // owns all of it.
    static PlatformFacilities create();
};

} // namespace quillo
