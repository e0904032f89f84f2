// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbWallpaperSource.h"

#include "platform/linux/DesktopWallpaperSetting.h"
#include "platform/x11/XcbRootBackground.h"

namespace quillo {

XcbWallpaperSource::XcbWallpaperSource(XcbConnection &connection)
    : m_connection(connection), m_reader(connection)
{
}

std::optional<QImage> XcbWallpaperSource::drawnWallpaper(const QRect &pixels)
{
    return XcbRootBackground::read(m_connection, m_reader, pixels);
}

std::optional<QString> XcbWallpaperSource::wallpaperFile()
{
    return DesktopWallpaperSetting::currentFile();
}

void XcbWallpaperSource::watchChanges(std::function<void()> changed)
{
    m_watch = std::make_unique<XcbRootPropertyWatch>(
        m_connection, QList<const char *>{"_XROOTPMAP_ID", "ESETROOT_PMAP_ID", "_NET_CURRENT_DESKTOP"},
        std::move(changed));
}

} // namespace quillo
