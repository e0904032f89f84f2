// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WallpaperSource.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbImageReader.h"
#include "platform/x11/XcbRootPropertyWatch.h"

#include <functional>
#include <memory>

namespace quillo {

// The wallpaper as X desktops publish it on the root window, else as the desktop's settings name it.
class XcbWallpaperSource final : public WallpaperSource
{
public:
    // The picture file the desktop's settings name; none when none is named. Reading desktop settings
    // is not this backend's business, so the composition root hands the reader in.
    using SettingsFile = std::function<std::optional<QString>()>;

    XcbWallpaperSource(XcbConnection &connection, SettingsFile settingsFile);

    std::optional<QImage> drawnWallpaper(const QString &display) override;
    std::optional<QSize> displayPixelSize(const QString &display) override;
    std::optional<QString> wallpaperFile() override;
    // The root background pixmap (as desktops and setters publish it) and the current workspace.
    void watchChanges(std::function<void()> changed) override;

private:
    XcbConnection &m_connection;
    XcbImageReader m_reader;
    SettingsFile m_settingsFile;
    std::unique_ptr<XcbRootPropertyWatch> m_watch;
};

} // namespace quillo
