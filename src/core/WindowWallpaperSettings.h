// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillo {

// The wallpaper settings behind window captures, as the settings store holds them; the store fills this
// snapshot so that the recipe code does not depend on the settings object. Defaults are the settings'
// defaults.
struct WindowWallpaperSettings
{
    enum class Mode { desktop, custom, plain }; // "Desktop wallpaper", "Custom image", "Plain color"

    Mode mode = Mode::desktop;
    quint32 wallpaperColor = 0xDDD6FE;
    std::optional<QString> customWallpaper; // absolute path of the custom picture
    qint64 wallpaperPadding = 1;            // step 0..2; other values are clamped by the reader
    bool captureWindowShadow = true;

    bool operator==(const WindowWallpaperSettings &) const = default;
};

} // namespace quillo
