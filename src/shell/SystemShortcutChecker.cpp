// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SystemShortcutChecker.h"

#include "shell/DesktopShortcutReader.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/KeyCodeTable.h"
#include "platform/RunningProcesses.h"

#include <QProcess>

#ifndef QUILLO_COMPETITOR_PROCESSES
#define QUILLO_COMPETITOR_PROCESSES ""
#endif

namespace quillo {

SystemShortcutChecker::SystemShortcutChecker(const GlobalShortcuts &shortcuts, TableReader readTable,
                                             ProcessLister listProcesses, QStringList competitorProcesses)
    : m_shortcuts(shortcuts), m_readTable(std::move(readTable)), m_listProcesses(std::move(listProcesses)),
      m_competitorProcesses(std::move(competitorProcesses))
{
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

std::optional<DesktopShortcutTable> SystemShortcutChecker::readTable() const
{
    return m_readTable ? m_readTable() : DesktopShortcutReader::read();
}

QList<int> SystemShortcutChecker::enabledIDs() const
{
    return enabledIDs(readTable());
}

bool SystemShortcutChecker::hasConflict() const
{
    if (m_shortcuts.hasRefusedGrab())
        return true;
    const QList<KeyChord> system = enabledBindings(readTable());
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
    return enabledBindings(readTable()).contains(chord);
}

bool SystemShortcutChecker::competitorRunning() const
{
    if (m_competitorProcesses.isEmpty())
        return false;
    const QStringList running = m_listProcesses ? m_listProcesses() : RunningProcesses::names();
    for (const QString &name : running) {
        if (m_competitorProcesses.contains(name))
            return true;
    }
    return false;
}

QStringList SystemShortcutChecker::defaultCompetitorProcesses()
{
    return QString::fromUtf8(QUILLO_COMPETITOR_PROCESSES).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QList<SystemShortcutChecker::Command>
SystemShortcutChecker::shortcutSettingsCommands(const QString &currentDesktop)
{
    const QList<Command> gnome = {{QStringLiteral("gnome-control-center"), {QStringLiteral("keyboard")}}};
    const QList<Command> kde = {{QStringLiteral("systemsettings"), {QStringLiteral("kcm_keys")}},
                                {QStringLiteral("systemsettings5"), {QStringLiteral("kcm_keys")}}};
    return DesktopShortcutReader::isKde(currentDesktop) ? kde + gnome : gnome + kde;
}

bool SystemShortcutChecker::openShortcutSettings()
{
    const auto commands = shortcutSettingsCommands(DesktopShortcutReader::systemSources().currentDesktop);
    for (const Command &command : commands) {
        if (QProcess::startDetached(command.program, command.arguments))
            return true;
    }
    return false;
}

} // namespace quillo
