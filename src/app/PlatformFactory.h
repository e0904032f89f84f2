// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformFacilities.h"

#include <QString>

namespace quillo {

// Chooses the platform backends once, at start, from the session: X11 when Qt itself runs on xcb (an X11
// session, or XWayland inside a Wayland one), else none. QUILLO_PLATFORM=x11 or =none overrides the
// choice; "none" leaves every facility of the display server unavailable.
class PlatformFactory
{
public:
    using Backend = PlatformFacilities::Backend;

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

    PlatformFactory() = delete;

    static Session currentSession();
    static Choice choose(const Session &session);
    // Builds what choose() picks for the current session (needs the application object), with the
    // desktop's services and the permission backend of that session, and logs the choice once. The record
    // owns all of it.
    static PlatformFacilities create();
};

} // namespace quillo
