// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbWallpaperSource.h"

#include "platform/x11/X11DisplayGeometry.h"
#include "platform/x11/XcbRootBackground.h"

namespace quillo {

XcbWallpaperSource::XcbWallpaperSource(XcbConnection &connection, SettingsFile settingsFile)
    : m_connection(connection), m_reader(connection), m_settingsFile(std::move(settingsFile))
{
}

std::optional<QImage> XcbWallpaperSource::drawnWallpaper(const QString &display)
{
    const auto found = X11DisplayGeometry::find(X11DisplayGeometry::current(), display);
    if (!found)
        return std::nullopt;
    return XcbRootBackground::read(m_connection, m_reader, X11DisplayGeometry::rootPixels(*found));
}

std::optional<QSize> XcbWallpaperSource::displayPixelSize(const QString &display)
{
    const auto found = X11DisplayGeometry::find(X11DisplayGeometry::current(), display);
    if (!found)
        return std::nullopt;
    return X11DisplayGeometry::rootPixels(*found).size();
}

std::optional<QString> XcbWallpaperSource::wallpaperFile()
{
    return m_settingsFile ? m_settingsFile() : std::nullopt;
}

void XcbWallpaperSource::watchChanges(std::function<void()> changed)
{
    m_watch = std::make_unique<XcbRootPropertyWatch>(
        m_connection, QList<const char *>{"_XROOTPMAP_ID", "ESETROOT_PMAP_ID", "_NET_CURRENT_DESKTOP"},
        std::move(changed));
}

} // namespace quillo
