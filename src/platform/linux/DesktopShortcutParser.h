// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopShortcutTable.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

// Turns the desktops' own shortcut stores into a DesktopShortcutTable. Pure functions over text, so the
// rules are testable with captured output.
class DesktopShortcutParser
{
public:
    // Output of `gsettings list-recursively SCHEMA` for the shell's keybindings and the media-keys schema
    // ("schema key value" per line, values in GVariant text form).
    static DesktopShortcutTable fromGsettings(const QString &output);
    // The text of KDE's kglobalshortcutsrc.
    static DesktopShortcutTable fromKglobalshortcutsrc(const QString &text);

    // "<Shift><Control>4", "Print", "<Super>s"; none for a key or modifier we cannot press.
    static std::optional<KeyChord> parseGtkAccelerator(const QString &accelerator);
    // "Meta+Shift+Print"; none for "none" or an unknown key.
    static std::optional<KeyChord> parseKdeShortcut(const QString &shortcut);
    // GVariant text of a string or a string list ("['a', 'b']", "@as []", "'a'"); none when it is neither.
    static std::optional<QStringList> parseGVariantStrings(const QString &text);
};

} // namespace quillo
