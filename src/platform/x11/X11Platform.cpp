// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11Platform.h"

namespace quillo {

std::unique_ptr<X11Platform> X11Platform::create(XcbWallpaperSource::SettingsFile settingsFile)
{
    auto connection = XcbConnection::fromApplication();
    if (!connection)
        return nullptr;
    return std::unique_ptr<X11Platform>(new X11Platform(std::move(connection), std::move(settingsFile)));
}

PlatformCapabilities X11Platform::capabilities()
{
    PlatformCapabilities capabilities;
    capabilities.windowList = true;
    capabilities.excludeOwnWindows = true;
    capabilities.placeOwnWindows = true;
    capabilities.pointerPosition = true;
    capabilities.globalKeyObservation = true;
    capabilities.syntheticScroll = true;
    capabilities.shortcuts = PlatformCapabilities::ShortcutBinding::grabbedDirectly;
    return capabilities;
}

X11Platform::X11Platform(std::unique_ptr<XcbConnection> connection,
                         XcbWallpaperSource::SettingsFile settingsFile)
    : m_connection(std::move(connection)), m_grabber(*m_connection), m_windowList(*m_connection),
      m_wallpaper(*m_connection, std::move(settingsFile)),
      m_shortcuts(std::make_unique<X11GlobalShortcuts>()), m_frameStreams({}, m_connection->get())
{
}

} // namespace quillo
