// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BackgroundPreferences.h"

namespace quillo {

BackgroundPreferences::BackgroundPreferences(DefaultsStore &store, QObject *parent)
    : PreferenceGroup(store, parent)
{
    loadTable();
}

WindowWallpaperSettings BackgroundPreferences::windowWallpaperSettings() const
{
    WindowWallpaperSettings settings;
    switch (m_wallpaperMode) {
    case WallpaperMode::desktop:
        settings.mode = WindowWallpaperSettings::Mode::desktop;
        break;
    case WallpaperMode::custom:
        settings.mode = WindowWallpaperSettings::Mode::custom;
        break;
    case WallpaperMode::plain:
        settings.mode = WindowWallpaperSettings::Mode::plain;
        break;
    }
    settings.wallpaperColor = m_wallpaperColor;
    settings.customWallpaper = m_customWallpaper;
    settings.wallpaperPadding = m_wallpaperPadding;
    settings.captureWindowShadow = m_captureWindowShadow;
    return settings;
}

} // namespace quillo
