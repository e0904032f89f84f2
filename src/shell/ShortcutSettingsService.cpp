// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShortcutSettingsService.h"

#include "platform/DesktopSettingsSource.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/RemoteCommand.h"
#include "shell/ShortcutRecorder.h"
#include "shell/SystemShortcutChecker.h"

#include <QKeySequence>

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
        rows.append({entry.name.identifier, entry.title, entry.enabled,
                     m_why ? m_why(entry.name.identifier) : QString()});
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
    // What a desktop that binds our keys declined is its own choice, not another program's hold; each
    // recorder says so on its row.
    if (m_shortcuts.boundByDesktop())
        return {};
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

bool ShortcutSettingsService::boundByDesktop() const
{
    return m_shortcuts.boundByDesktop();
}

bool ShortcutSettingsService::openDesktopShortcutSettings()
{
    return m_desktop && m_desktop->openShortcutSettings();
}

QString ShortcutSettingsService::command(const QString &identifier) const
{
    if (m_program.isEmpty())
        return {};
    return RemoteCommand::commandLine(m_program, identifier);
}

QString ShortcutSettingsService::swayBinding(const QString &identifier) const
{
    const QString line = command(identifier);
    if (line.isEmpty())
        return {};
    for (const ShortcutName &name : Hotkeys::allNames()) {
        if (name.identifier != identifier)
            continue;
        const std::optional<KeyChord> chord = m_shortcuts.binding(name);
        return chord ? QStringLiteral("bindsym %1 exec %2").arg(swayKeys(*chord), line) : QString();
    }
    return {};
}

QString ShortcutSettingsService::swayKeys(KeyChord chord)
{
    QStringList parts;
    if (chord.modifiers & Qt::MetaModifier)
        parts << QStringLiteral("Mod4");
    if (chord.modifiers & Qt::ControlModifier)
        parts << QStringLiteral("Ctrl");
    if (chord.modifiers & Qt::AltModifier)
        parts << QStringLiteral("Mod1");
    if (chord.modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("Shift");
    QString key = QKeySequence(chord.key).toString(QKeySequence::PortableText);
    // Letters are keysyms in lower case; Qt writes them in upper case.
    if (key.size() == 1)
        key = key.toLower();
    parts << key;
    return parts.join(QLatin1Char('+'));
}

} // namespace quillo
