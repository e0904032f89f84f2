// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SystemShortcutChecker.h"

#include "core/AssignIfChanged.h"
#include "platform/ProcessList.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/KeyCodeTable.h"

#include <algorithm>

#ifndef QUILLO_COMPETITOR_PROCESSES
#define QUILLO_COMPETITOR_PROCESSES ""
#endif

namespace quillo {

SystemShortcutChecker::SystemShortcutChecker(const GlobalShortcuts &shortcuts,
                                             const DesktopSettingsSource *desktop,
                                             const ProcessList *processes, QStringList competitorProcesses,
                                             QObject *parent)
    : QObject(parent), m_shortcuts(shortcuts), m_desktop(desktop), m_processes(processes),
      m_competitorProcesses(std::move(competitorProcesses))
{
    if (desktop)
        connect(desktop, &DesktopSettingsSource::changed, this, &SystemShortcutChecker::inputsChanged);
    connect(&shortcuts, &GlobalShortcuts::shortcutsChanged, this, &SystemShortcutChecker::inputsChanged);
    connect(&shortcuts, &GlobalShortcuts::grabRefused, this, &SystemShortcutChecker::inputsChanged);
    m_announcedTable = table();
    m_announcedConflict = hasConflict();
    refreshRunningProcesses();
}

const QList<int> &SystemShortcutChecker::ids()
{
    static const QList<int> list = {28, 29, 30, 31, 184};
    return list;
}

KeyChord SystemShortcutChecker::systemShortcut(int id)
{
    constexpr quint64 shiftCommand = KeyCodeTable::shiftFlag | KeyCodeTable::commandFlag;
    constexpr quint64 controlShiftCommand = shiftCommand | KeyCodeTable::controlFlag;
    switch (id) {
    case 28:
        return *KeyCodeTable::chord(20, shiftCommand);
    case 29:
        return *KeyCodeTable::chord(20, controlShiftCommand);
    case 30:
        return *KeyCodeTable::chord(21, shiftCommand);
    case 31:
        return *KeyCodeTable::chord(21, controlShiftCommand);
    default:
        return *KeyCodeTable::chord(23, shiftCommand);
    }
}

bool SystemShortcutChecker::isEnabled(int id, const std::optional<DesktopShortcutTable> &table)
{
    if (!table)
        return true;
    const DesktopShortcutTable::Entry entry = table->entry(id);
    return entry.unreadable || !entry.bindings.isEmpty();
}

QList<int> SystemShortcutChecker::enabledIDs(const std::optional<DesktopShortcutTable> &table)
{
    QList<int> result;
    for (int id : ids()) {
        if (isEnabled(id, table))
            result.append(id);
    }
    return result;
}

QList<KeyChord> SystemShortcutChecker::enabledBindings(const std::optional<DesktopShortcutTable> &table)
{
    QList<KeyChord> result;
    for (int id : enabledIDs(table)) {
        if (!table) {
            result.append(systemShortcut(id));
            continue;
        }
        const DesktopShortcutTable::Entry entry = table->entry(id);
        result.append(entry.bindings);
        if (entry.unreadable)
            result.append(systemShortcut(id));
    }
    return result;
}

std::optional<DesktopShortcutTable> SystemShortcutChecker::table() const
{
    if (m_shortcuts.boundByDesktop())
        return DesktopShortcutTable();
    return m_desktop ? m_desktop->screenshotShortcuts() : std::optional(DesktopShortcutTable());
}

QList<int> SystemShortcutChecker::enabledIDs() const
{
    return enabledIDs(table());
}

bool SystemShortcutChecker::hasConflict() const
{
    // The desktop that binds our keys settles clashes with its own keys itself.
    if (m_shortcuts.boundByDesktop())
        return false;
    if (m_shortcuts.hasRefusedGrab())
        return true;
    const QList<KeyChord> system = enabledBindings(table());
    if (system.isEmpty())
        return false;
    for (const ShortcutName &name : Hotkeys::allNames()) {
        const auto bound = m_shortcuts.binding(name);
        if (bound && system.contains(*bound))
            return true;
    }
    return false;
}

bool SystemShortcutChecker::conflicts(KeyChord chord) const
{
    return enabledBindings(table()).contains(chord);
}

void SystemShortcutChecker::inputsChanged()
{
    std::optional<DesktopShortcutTable> current = table();
    const bool conflict = hasConflict();
    if (current == m_announcedTable && conflict == m_announcedConflict)
        return;
    m_announcedTable = std::move(current);
    m_announcedConflict = conflict;
    emit changed();
}

void SystemShortcutChecker::refreshRunningProcesses()
{
    QString running;
    if (m_processes && !m_competitorProcesses.isEmpty()) {
        const QStringList names = m_processes->names();
        const auto found = std::find_if(names.cbegin(), names.cend(), [this](const QString &name) {
            return m_competitorProcesses.contains(name);
        });
        if (found != names.cend())
            running = *found;
    }
    assignIfChanged(m_runningCompetitor, running, this, &SystemShortcutChecker::changed);
}

QStringList SystemShortcutChecker::defaultCompetitorProcesses()
{
    return QString::fromUtf8(QUILLO_COMPETITOR_PROCESSES).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace quillo
