// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace quillo {

// Where the desktop picture comes from.
class WallpaperSource
{
public:
    virtual ~WallpaperSource() = default;

    // The picture as the desktop draws it under the windows of one display (Qt's screen name), in that
    // display's pixels (on X11 the root window's background pixmap); none when the desktop publishes none
    // or no such display is attached.
    virtual std::optional<QImage> drawnWallpaper(const QString &display) = 0;
    // The display's size in its own pixels; none when no such display is attached.
    virtual std::optional<QSize> displayPixelSize(const QString &display) = 0;
    // The picture file chosen in the desktop's own settings; none when no known desktop names one.
    virtual std::optional<QString> wallpaperFile() = 0;
    // The picture file the desktop's settings name for one display (Qt's screen name); a desktop that
    // keeps one picture for every display answers wallpaperFile().
    virtual std::optional<QString> wallpaperFile(const QString &display)
    {
        (void)display;
        return wallpaperFile();
    }
    // From now on, calls changed whenever the picture or the visible workspace may have changed; a source
    // that cannot tell never calls it.
    virtual void watchChanges(std::function<void()> changed) { (void)changed; }
};

} // namespace quillo
