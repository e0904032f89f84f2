// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QList>
#include <QMap>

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
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    bool contains(int id) const { return m_entries.contains(id); }
    Entry entry(int id) const { return m_entries.value(id); }
    void add(int id, const QList<KeyChord> &bindings)
    {
        Entry &entry = m_entries[id];
        for (const KeyChord &chord : bindings) {
            if (!entry.bindings.contains(chord))
                entry.bindings.append(chord);
        }
    }
    void addUnreadable(int id) { m_entries[id].unreadable = true; }

    friend bool operator==(const DesktopShortcutTable &, const DesktopShortcutTable &) = default;

private:
    QMap<int, Entry> m_entries;
};

} // namespace quillo
