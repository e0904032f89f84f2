// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ShortcutsPage.h"

#include "core/ShortcutService.h"
#include "settings/ConflictBanner.h"
#include "settings/SettingControls.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsShell.h"
#include "settings/SettingsText.h"
#include "settings/SubsystemGate.h"
#include "ui/GhostButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

namespace quillo {

ShortcutsPage::ShortcutsPage(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_shortcuts(context.shell.shortcuts()), m_toast(context.toast)
{
    QVBoxLayout *layout = SettingControls::pageLayout(this);
    m_desktopBanner = new ConflictBanner(
        tr("Turn off the desktop's screenshot shortcuts so Quillo can use Ctrl+Shift+3/4/5"),
        tr("Keyboard settings › Shortcuts › Screenshots — remove or change the keys that Quillo uses."),
        tr("Open Keyboard Shortcuts"), this);
    connect(m_desktopBanner, &ConflictBanner::buttonClicked, this,
            [this] { m_shortcuts.openDesktopShortcutSettings(); });
    m_refusedBanner = new ConflictBanner(tr("Another program holds some of Quillo's shortcuts"), QString(),
                                         QString(), this);
    m_competitorBanner = new ConflictBanner(
        tr("Another screenshot tool is running"),
        tr("Its global shortcuts will conflict with Quillo's. Quit it or change its shortcuts."), QString(),
        this);
    for (ConflictBanner *banner : {m_desktopBanner, m_refusedBanner, m_competitorBanner}) {
        auto *holder = new QWidget(this);
        auto *padded = new QVBoxLayout(holder);
        padded->setContentsMargins(0, 0, 0, 16);
        banner->setParent(holder);
        padded->addWidget(banner);
        layout->addWidget(holder);
    }

    const auto showMessage = [this](const QString &message) { m_toast.show(message); };
    // A session without global keys of its own: the desktop binds keys to our commands.
    const QList<ShortcutService::Entry> first = m_shortcuts.entries(ShortcutService::Group::capture);
    const bool byCommand = !first.isEmpty() && !m_shortcuts.command(first.first().identifier).isEmpty();
    if (byCommand) {
        m_commandNote = new SettingsText(
            tr("This desktop does not let programs bind keys. Add each command below to your desktop's "
               "keyboard shortcuts (for sway, the bindsym line under each command goes in its config)."),
            Theme::captionFont(), &Theme::textSecondary, this);
        m_commandNote->setWordWrap(true);
        layout->addWidget(m_commandNote);
    }
    if (!byCommand && m_shortcuts.boundByDesktop())
        layout->addWidget(makeDesktopNote());
    const std::pair<QString, ShortcutService::Group> groups[] = {
        {tr("Capture"), ShortcutService::Group::capture},
        {tr("Recording"), ShortcutService::Group::recording},
        {tr("Tools"), ShortcutService::Group::other}};
    for (const auto &[title, group] : groups) {
        auto *card = new SettingsGroup(title, QString(), this);
        auto *gate = new SubsystemGate(context.shell, card);
        for (const ShortcutService::Entry &entry : m_shortcuts.entries(group)) {
            auto *row =
                byCommand ? makeCommandRow(entry)
                          : new SettingsRow(entry.title, entry.unavailable,
                                            m_shortcuts.makeRecorder(entry.identifier, showMessage, nullptr));
            // Kept in its place, so that the page reads the same everywhere, but closed.
            if (!entry.unavailable.isEmpty())
                row->control()->setEnabled(false);
            if (const std::optional<SettingsShell::Subsystem> needs = subsystemOf(entry.identifier))
                gate->add(*needs, row);
            card->addRow(row);
        }
        // Below the rows, so that the rows stand where they stand in a build that has everything.
        card->addRow(gate->note());
        layout->addWidget(card);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_restore =
        new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Restore Defaults"), this);
    connect(m_restore, &StyledButton::clicked, this, &ShortcutsPage::restoreDefaults);
    buttons->addWidget(m_restore);
    layout->addLayout(buttons);

    connect(&m_shortcuts, &ShortcutService::changed, this, &ShortcutsPage::showState);
    m_refresh.setInterval(refreshIntervalMs);
    connect(&m_refresh, &QTimer::timeout, this, &ShortcutsPage::refreshState);
    m_refresh.start();
    refreshState();
}

SettingsRow *ShortcutsPage::makeCommandRow(const ShortcutService::Entry &entry)
{
    const QString command = m_shortcuts.command(entry.identifier);
    QStringList lines{command};
    if (const QString sway = m_shortcuts.swayBinding(entry.identifier); !sway.isEmpty())
        lines << sway;
    if (!entry.unavailable.isEmpty())
        lines << entry.unavailable;
    auto *copy = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Copy"));
    copy->setObjectName(QStringLiteral("copyCommand"));
    copy->setAccessibleName(tr("Copy the command of %1").arg(entry.title));
    connect(copy, &StyledButton::clicked, this, [this, command] {
        QGuiApplication::clipboard()->setText(command);
        m_toast.show(tr("Command copied"));
    });
    // Under the title, where it wraps with the page: a long program path may break after any slash.
    auto *row = new SettingsRow(entry.title, breakablePaths(lines.join(QLatin1Char('\n'))), copy);
    return row;
}

QString ShortcutsPage::breakablePaths(QString text)
{
    return text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
}

QWidget *ShortcutsPage::makeDesktopNote()
{
    auto *note = new QWidget(this);
    auto *column = new QVBoxLayout(note);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(8);
    m_desktopNote = new SettingsText(
        tr("The desktop binds these shortcuts: each shows the keys the desktop gave it. Change them in the "
           "desktop's keyboard settings; keys recorded here are proposed to the desktop, which may ask you "
           "first."),
        Theme::captionFont(), &Theme::textSecondary, note);
    m_desktopNote->setWordWrap(true);
    column->addWidget(m_desktopNote);
    auto *buttons = new QHBoxLayout;
    auto *open = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true),
                                  tr("Open Keyboard Shortcuts"), note);
    open->setObjectName(QStringLiteral("openDesktopShortcuts"));
    connect(open, &StyledButton::clicked, this, [this] {
        if (!m_shortcuts.openDesktopShortcutSettings())
            m_toast.show(tr("This desktop has no keyboard settings to open"));
    });
    buttons->addWidget(open);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return note;
}

std::optional<SettingsShell::Subsystem> ShortcutsPage::subsystemOf(const QString &identifier)
{
    using Subsystem = SettingsShell::Subsystem;
    static const QHash<QString, Subsystem> needs{{QStringLiteral("recordScreen"), Subsystem::recording},
                                                 {QStringLiteral("recordGIF"), Subsystem::recording},
                                                 {QStringLiteral("pauseRecording"), Subsystem::recording},
                                                 {QStringLiteral("askClaude"), Subsystem::askClaude},
                                                 {QStringLiteral("captureHistory"), Subsystem::history}};
    const auto found = needs.constFind(identifier);
    if (found == needs.constEnd())
        return std::nullopt;
    return *found;
}

void ShortcutsPage::restoreDefaults()
{
    m_shortcuts.restoreDefaults();
    m_toast.show(tr("Shortcuts restored"));
}

void ShortcutsPage::refreshState()
{
    m_shortcuts.refresh();
    showState();
}

void ShortcutsPage::showState()
{
    const QStringList refused = m_shortcuts.refusedTitles();
    m_refusedBanner->setDetail(tr("Its keys are taken: %1. Quit that program or record other keys for them.")
                                   .arg(refused.join(u", ")));
    m_desktopBanner->parentWidget()->setVisible(m_shortcuts.hasDesktopConflict());
    m_refusedBanner->parentWidget()->setVisible(!refused.isEmpty());
    m_competitorBanner->parentWidget()->setVisible(m_shortcuts.competitorRunning());
    const QString program = m_shortcuts.runningCompetitor();
    m_competitorBanner->setTitle(program.isEmpty() ? tr("Another screenshot tool is running")
                                                   : tr("%1 is running").arg(program));
}

} // namespace quillo
