// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include <optional>

namespace quillo {

// The picture file that the desktop's own settings name as wallpaper (GNOME and the desktops that
// share its settings schemas: Cinnamon, MATE, Budgie), read with gsettings.
class DesktopWallpaperSetting
{
public:
    struct Key
    {
        QString schema;
        QString key;
        bool darkStyleOnly = false;
    };

    // The keys that may name the picture, in order of preference, and the style key that decides
    // whether the dark picture counts.
    static const QList<Key> &keys();
    static const Key &colorSchemeKey();
    // An existing picture file named by one of keys(), given what gsettings prints for a key (none when
    // it failed).
    static std::optional<QString> choose(const std::function<std::optional<QByteArray>(const Key &)> &value);
    // The same read synchronously with gsettings, for callers off the interface thread; none when no
    // known desktop names one (or gsettings is missing).
    static std::optional<QString> currentFile();
    // Turns one value as gsettings prints it ('file:///a%20b.jpg', '/a b.jpg', '') into a local absolute
    // path; none for anything else.
    static std::optional<QString> pathFromGsettingsValue(const QByteArray &output);
};

} // namespace quillo
