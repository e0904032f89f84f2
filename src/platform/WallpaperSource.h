// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace quillo {

// Where the desktop picture comes from.
class WallpaperSource
{
public:
    virtual ~WallpaperSource() = default;

    // The picture as the desktop draws it under the windows, cut to a rectangle of device pixels of the
    // virtual desktop (on X11 the root window's background pixmap); none when the desktop publishes none.
    virtual std::optional<QImage> drawnWallpaper(const QRect &pixels) = 0;
    // The picture file chosen in the desktop's own settings; none when no known desktop names one.
    virtual std::optional<QString> wallpaperFile() = 0;
    // From now on, calls changed whenever the picture or the visible workspace may have changed; a source
    // that cannot tell never calls it.
    virtual void watchChanges(std::function<void()> changed) { (void)changed; }
};

} // namespace quillo
