// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

// The desktop's own screenshot shortcuts, filed under the system shortcut ids the conflict check knows:
// 28 whole screen to a file, 29 whole screen to the clipboard, 30 area (or window) to a file, 31 area (or
// window) to the clipboard, 184 the screenshot and recording interface. An id the desktop has no key for
// stays out of the table; a value the desktop stores in a shape we cannot read is kept as "unreadable".
class DesktopShortcutTable
{
public:
    struct Entry
    {
        QList<KeyChord> bindings;
        bool unreadable = false;
    };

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

    bool contains(int id) const { return m_entries.contains(id); }
    Entry entry(int id) const { return m_entries.value(id); }
    void add(int id, const QList<KeyChord> &bindings);
    void addUnreadable(int id);

private:
    QMap<int, Entry> m_entries;
};

} // namespace quillo
