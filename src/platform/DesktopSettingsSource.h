// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopShortcutTable.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quillo {

// What the desktop's own settings say, as far as we use them. Every getter answers at once from a cache
// that the backend fills in the background; changed() follows each real change of any answer. Until the
// first read has landed every answer is "not stated" (and the shortcut table empty). Main thread only.
//
// The composition root hands the running session's source to what follows the desktop (the interface kit's
// KitAppearance, the shortcut checks); without one, the kit follows Qt's palette and its own motion defaults.
class DesktopSettingsSource : public QObject
{
    Q_OBJECT

public:
    enum class Desktop { gnome, kde, other };

    using QObject::QObject;

    virtual Desktop desktop() const = 0;
    // Whether the first read has landed; ready() follows it, once.
    virtual bool isReady() const = 0;
    // True for a dark preference, false for a light one, none when the desktop states none.
    virtual std::optional<bool> prefersDarkScheme() const = 0;
    // True when the desktop has turned animations off, none when unknown.
    virtual std::optional<bool> animationsDisabled() const = 0;
    // The desktop's accent colour as 0xRRGGBB, none when it states none.
    virtual std::optional<quint32> accentColor() const { return std::nullopt; }
    // The desktop's screenshot keys: an empty table on a desktop that keeps no such table, none when it
    // keeps one that cannot be read (schema or file missing or unreadable).
    virtual std::optional<DesktopShortcutTable> screenshotShortcuts() const = 0;
    // An existing picture file that the desktop's settings name as wallpaper.
    virtual std::optional<QString> wallpaperFile() const = 0;
    // Opens the desktop's keyboard-shortcut settings; false when no settings program could be started.
    virtual bool openShortcutSettings() = 0;

signals:
    void changed();
    void ready();
};

} // namespace quillo
