// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/WaylandPlatform.h"

namespace quillo {

WaylandPlatform::WaylandPlatform(const QDBusConnection &bus)
    : m_portal(bus), m_grabber(m_portal, m_panels), m_windowSystem(m_panels, ActiveOutput::ofSession()),
      m_permissions(m_portal, [this] { m_grabber.grabDisplays({}, {}, [](QList<ScreenGrab>) {}); }),
      m_shortcuts(bus), m_frameStreams(bus)
{
}

bool WaylandPlatform::screenshotPortalOnSessionBus()
{
    static const bool offered = PortalScreenshot(QDBusConnection::sessionBus()).available();
    return offered;
}

PlatformCapabilities::ShortcutBinding WaylandPlatform::shortcutBinding(const GlobalShortcutBackend &shortcuts)
{
    return shortcuts.available() ? PlatformCapabilities::ShortcutBinding::boundByDesktop
                                 : PlatformCapabilities::ShortcutBinding::boundByCommand;
}

PlatformCapabilities WaylandPlatform::capabilities()
{
    PlatformCapabilities capabilities;
    capabilities.windowList = false;
    capabilities.excludeOwnWindows = false;
    capabilities.placeOwnWindows = false;
    capabilities.pointerPosition = false;
    capabilities.globalKeyObservation = false;
    capabilities.shortcuts = PlatformCapabilities::ShortcutBinding::unavailable;
    capabilities.syntheticScroll = false;
    return capabilities;
}

} // namespace quillo
