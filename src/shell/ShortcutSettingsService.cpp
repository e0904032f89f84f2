// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShortcutSettingsService.h"

#include "platform/DesktopSettingsSource.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/ShortcutRecorder.h"
#include "shell/SystemShortcutChecker.h"

namespace quillo {

namespace {

const QList<Hotkeys::Entry> &catalogue(ShortcutService::Group group)
{
    switch (group) {
    case ShortcutService::Group::capture:
        return Hotkeys::captureEntries();
    case ShortcutService::Group::recording:
        return Hotkeys::recordingEntries();
    case ShortcutService::Group::other:
        break;
    }
    return Hotkeys::otherEntries();
}

} // namespace

ShortcutSettingsService::ShortcutSettingsService(GlobalShortcuts &shortcuts, SystemShortcutChecker &checker,
                                                 DesktopSettingsSource *desktop, QObject *parent)
    : ShortcutService(parent), m_shortcuts(shortcuts), m_checker(checker), m_desktop(desktop)
{
    connect(&checker, &SystemShortcutChecker::changed, this, &ShortcutService::changed);
    connect(&shortcuts, &GlobalShortcuts::shortcutsChanged, this, &ShortcutService::changed);
    connect(&shortcuts, &GlobalShortcuts::grabRefused, this, &ShortcutService::changed);
}

QList<ShortcutService::Entry> ShortcutSettingsService::entries(Group group) const
{
    QList<Entry> rows;
    for (const Hotkeys::Entry &entry : catalogue(group))
        rows.append({entry.name.identifier, entry.title, entry.enabled});
    return rows;
}

QWidget *ShortcutSettingsService::makeRecorder(const QString &identifier,
                                               std::function<void(const QString &)> onMessage,
                                               QWidget *parent)
{
    for (const Hotkeys::Entry &entry : Hotkeys::allEntries()) {
        if (entry.name.identifier != identifier)
            continue;
        auto *recorder = new ShortcutRecorder(m_shortcuts, m_checker, entry.name, false, parent);
        recorder->setEnabled(entry.enabled);
        recorder->setAccessibleName(entry.title);
        connect(recorder, &ShortcutRecorder::message, recorder, std::move(onMessage));
        return recorder;
    }
    Q_ASSERT_X(false, "ShortcutSettingsService::makeRecorder", qPrintable(identifier));
    return nullptr;
}

void ShortcutSettingsService::restoreDefaults()
{
    m_shortcuts.reset(Hotkeys::allNames());
}

bool ShortcutSettingsService::hasDesktopConflict() const
{
    for (const Hotkeys::Entry &entry : Hotkeys::allEntries()) {
        const std::optional<KeyChord> chord = m_shortcuts.binding(entry.name);
        if (chord && m_checker.conflicts(*chord))
            return true;
    }
    return false;
}

QStringList ShortcutSettingsService::refusedTitles() const
{
    QStringList titles;
    for (const Hotkeys::Entry &entry : Hotkeys::allEntries()) {
        if (m_shortcuts.isRefused(entry.name))
            titles << entry.title;
    }
    return titles;
}

bool ShortcutSettingsService::competitorRunning() const
{
    return m_checker.competitorRunning();
}

QString ShortcutSettingsService::runningCompetitor() const
{
    return m_checker.runningCompetitor();
}

void ShortcutSettingsService::refresh()
{
    m_checker.refreshRunningProcesses();
}

bool ShortcutSettingsService::openDesktopShortcutSettings()
{
    return m_desktop && m_desktop->openShortcutSettings();
}

} // namespace quillo
