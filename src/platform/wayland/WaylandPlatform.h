// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PlatformCapabilities.h"
#include "platform/wayland/OwnPanels.h"
#include "platform/wayland/PortalGlobalShortcuts.h"
#include "platform/wayland/PortalPermissionBackend.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/ScreenCastFrameStream.h"
#include "platform/wayland/WaylandScreenGrabber.h"
#include "platform/wayland/WaylandWindowSystem.h"

namespace quillo {

// The Wayland backends over the desktop portal on the session bus, made once at start.
class WaylandPlatform
{
public:
    explicit WaylandPlatform(const QDBusConnection &bus);

    // Whether the session bus offers the screenshot portal (asked once, then kept).
    static bool screenshotPortalOnSessionBus();

    // Stills only, through the portal: no window list, no placement of our own, no global pointer and no
    // keys of other programs; our windows cannot be left out of a still.
    static PlatformCapabilities capabilities();

    PortalScreenshot &portal() { return m_portal; }
    WaylandScreenGrabber &screenGrabber() { return m_grabber; }
    WaylandWindowSystem &windowSystem() { return m_windowSystem; }
    PortalPermissionBackend &permissions() { return m_permissions; }
    // Keys bound by the desktop through its GlobalShortcuts portal; without one (GNOME 43, wlroots) the
    // user binds keys to `quillo --capture …` instead.
    PortalGlobalShortcuts &shortcuts() { return m_shortcuts; }
    static PlatformCapabilities::ShortcutBinding shortcutBinding(const GlobalShortcutBackend &shortcuts);
    // Recordings through the ScreenCast portal and PipeWire.
    ScreenCastFrameStreamBackend &frameStreams() { return m_frameStreams; }

private:
    PortalScreenshot m_portal;
    OwnPanels m_panels;
    WaylandScreenGrabber m_grabber;
    WaylandWindowSystem m_windowSystem;
    PortalPermissionBackend m_permissions;
    PortalGlobalShortcuts m_shortcuts;
    ScreenCastFrameStreamBackend m_frameStreams;
};

} // namespace quillo
