// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/DesktopShortcutTable.h"
#include "platform/KeyChord.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillo {

class GlobalShortcuts;

// Tells whether our global shortcuts collide with the desktop's own screenshot shortcuts, or with keys that
// another program holds. Every question reads the desktop's table afresh.
//
// When the desktop's table cannot be found, all five system shortcuts count as enabled with their classic
// keys (Ctrl+Shift+3, Meta+Ctrl+Shift+3, Ctrl+Shift+4, Meta+Ctrl+Shift+4, Ctrl+Shift+5), so that our default
// bindings count as conflicting; an entry the desktop stores in a shape we cannot read counts as enabled
// with its classic keys.
class SystemShortcutChecker
{
public:
    using TableReader = std::function<std::optional<DesktopShortcutTable>()>;
    using ProcessLister = std::function<QStringList()>;

    // Empty hooks read the real desktop and /proc.
    explicit SystemShortcutChecker(const GlobalShortcuts &shortcuts, TableReader readTable = {},
                                   ProcessLister listProcesses = {},
                                   QStringList competitorProcesses = defaultCompetitorProcesses());

    // 28, 29, 30, 31, 184.
    static const QList<int> &ids();
    // The classic keys of a system shortcut id.
    static KeyChord systemShortcut(int id);
    static bool isEnabled(int id, const std::optional<DesktopShortcutTable> &table);
    static QList<int> enabledIDs(const std::optional<DesktopShortcutTable> &table);
    // The keys of every enabled system shortcut.
    static QList<KeyChord> enabledBindings(const std::optional<DesktopShortcutTable> &table);

    QList<int> enabledIDs() const;
    // A bound catalogue name equals an enabled system shortcut, or its keys are held by another program.
    bool hasConflict() const;
    // chord equals an enabled system shortcut.
    bool conflicts(KeyChord chord) const;
    // One of the competing screenshot programs runs (a setting of the build: QUILLO_COMPETITOR_PROCESSES,
    // process names separated by commas).
    bool competitorRunning() const;

    static QStringList defaultCompetitorProcesses();

    // Opens the desktop's keyboard-shortcut settings; false when no settings program could be started.
    static bool openShortcutSettings();

    struct Command
    {
        QString program;
        QStringList arguments;
    };
    // The settings programs to try, the running desktop's own first.
    static QList<Command> shortcutSettingsCommands(const QString &currentDesktop);

private:
    std::optional<DesktopShortcutTable> readTable() const;

    const GlobalShortcuts &m_shortcuts;
    TableReader m_readTable;
    ProcessLister m_listProcesses;
    QStringList m_competitorProcesses;
};

} // namespace quillo
