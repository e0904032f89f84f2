// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopSettingsSource.h"
#include "platform/DesktopShortcutTable.h"
#include "platform/KeyChord.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace quillo {

class GlobalShortcuts;
class ProcessList;

// Tells whether our global shortcuts collide with the desktop's own screenshot shortcuts, or with keys that
// another program holds. Every question answers at once from what is known already (the desktop settings
// source's table, the refused grabs of GlobalShortcuts, a process list refreshed on a timer): it never
// starts a process or waits. changed() follows every change of the desktop's table, of hasConflict() and
// of competitorRunning().
//
// A desktop that keeps no screenshot-key table (no source, or anything but GNOME and KDE) has no system
// shortcuts; there a refused grab is the only conflict. When the desktop keeps a table that cannot be read,
// all five system shortcuts count as enabled with their classic keys (Ctrl+Shift+3, Meta+Ctrl+Shift+3,
// Ctrl+Shift+4, Meta+Ctrl+Shift+4, Ctrl+Shift+5), so that our default bindings count as conflicting; an
// entry the desktop stores in a shape we cannot read counts as enabled with its classic keys.
// Where the desktop binds our keys (a portal), it settles every clash itself: no system shortcut and no
// refused grab counts as a conflict there.
class SystemShortcutChecker : public QObject
{
    Q_OBJECT

public:
    // desktop may be null (no desktop settings known), and processes (no other program is ever seen
    // running); each given one must outlive the checker.
    SystemShortcutChecker(const GlobalShortcuts &shortcuts, const DesktopSettingsSource *desktop,
                          const ProcessList *processes,
                          QStringList competitorProcesses = defaultCompetitorProcesses(),
                          QObject *parent = nullptr);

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
    // process names separated by commas), as of the last look at the process list.
    bool competitorRunning() const { return !m_runningCompetitor.isEmpty(); }
    // The process name of the competing program found, empty when none.
    QString runningCompetitor() const { return m_runningCompetitor; }
    // Looks at the process list now (no process is started): at construction and whenever the status menu
    // opens, so that an idle agent never polls.
    void refreshRunningProcesses();

    static QStringList defaultCompetitorProcesses();

signals:
    void changed();

private:
    std::optional<DesktopShortcutTable> table() const;
    void inputsChanged();

    const GlobalShortcuts &m_shortcuts;
    QPointer<const DesktopSettingsSource> m_desktop;
    const ProcessList *m_processes;
    QStringList m_competitorProcesses;
    QString m_runningCompetitor;
    // What changed() last announced.
    std::optional<DesktopShortcutTable> m_announcedTable;
    bool m_announcedConflict = false;
};

} // namespace quillo
