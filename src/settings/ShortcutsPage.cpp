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
        // The break opportunities after each slash are for the eye: a selection copied from a command
        // leaves without them.
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &ShortcutsPage::cleanCopiedCommand);
        m_commandNote = new SettingsText(
            tr("This desktop does not let programs bind keys. Add each command below to your desktop's "
               "keyboard shortcuts (for sway, the bindsym line under each command goes in its config)."),
            Theme::captionFont(), &Theme::textSecondary, this);
        m_commandNote->setWordWrap(true);
        m_commandNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    const QString sway = m_shortcuts.swayBinding(entry.identifier);
    QStringList lines{command};
    if (!sway.isEmpty())
        lines << sway;
    if (!entry.unavailable.isEmpty())
        lines << entry.unavailable;
    auto *buttons = new QWidget;
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(makeCopyButton(QStringLiteral("copyCommand"), tr("Copy"),
                                     tr("Copy the command of %1").arg(entry.title), command,
                                     tr("Command copied")));
    if (!sway.isEmpty())
        column->addWidget(makeCopyButton(QStringLiteral("copySwayLine"), tr("Copy bindsym"),
                                         tr("Copy the sway line of %1").arg(entry.title), sway,
                                         tr("Sway line copied")));
    // Under the title, where it wraps with the page: a long program path may break after any slash.
    auto *row = new SettingsRow(entry.title, breakablePaths(lines.join(QLatin1Char('\n'))), buttons);
    // Read to be typed elsewhere: a part of it may be selected and copied too.
    row->helpText()->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_commandTexts << lines.join(QLatin1Char('\n'));
    return row;
}

StyledButton *ShortcutsPage::makeCopyButton(const QString &name, const QString &title,
                                            const QString &accessibleName, const QString &text,
                                            const QString &copied)
{
    auto *copy = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), title);
    copy->setObjectName(name);
    copy->setAccessibleName(accessibleName);
    connect(copy, &StyledButton::clicked, this, [this, text, copied] {
        QGuiApplication::clipboard()->setText(text);
        m_toast.show(copied);
    });
    return copy;
}

void ShortcutsPage::cleanCopiedCommand(QClipboard::Mode mode)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString copied = clipboard->text(mode);
    if (!copied.contains(breakMark))
        return;
    const QString plain = QString(copied).remove(breakMark);
    for (const QString &text : std::as_const(m_commandTexts)) {
        if (text.contains(plain)) {
            clipboard->setText(plain, mode);
            return;
        }
    }
}

QString ShortcutsPage::breakablePaths(QString text)
{
    return text.replace(QLatin1Char('/'), QStringLiteral("/") + breakMark);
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
    m_desktopNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
