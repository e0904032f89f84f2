// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillo {

// The picture file that the desktop's own settings name as wallpaper (GNOME and the desktops that
// share its settings schemas: Cinnamon, MATE, Budgie), read with gsettings.
class DesktopWallpaperSetting
{
public:
    // An existing picture file, or none when no known desktop names one (or gsettings is missing).
    static std::optional<QString> currentFile();
    // Turns one value as gsettings prints it ('file:///a%20b.jpg', '/a b.jpg', '') into a local path.
    static std::optional<QString> pathFromGsettingsValue(const QByteArray &output);
};

} // namespace quillo
