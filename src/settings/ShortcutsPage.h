// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ShortcutService.h"
#include "settings/SettingsPageContext.h"
#include "settings/SettingsShell.h"

#include <QClipboard>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace quillo {

class ConflictBanner;
class SettingsRow;
class StyledButton;

// Every global shortcut with a recorder to change or clear it, warnings while the desktop's screenshot keys,
// another program or a competing screenshot tool stand in the way, and a reset to the defaults. The warnings
// follow every change of the shortcuts at once and look at the running programs every two seconds.
class ShortcutsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int refreshIntervalMs = 2000;

    explicit ShortcutsPage(const SettingsPageContext &context, QWidget *parent = nullptr);

    ConflictBanner *desktopBanner() const { return m_desktopBanner; }
    ConflictBanner *refusedBanner() const { return m_refusedBanner; }
    ConflictBanner *competitorBanner() const { return m_competitorBanner; }
    StyledButton *restoreButton() const { return m_restore; }
    // Shown where the desktop binds keys to our commands; null elsewhere.
    QLabel *commandNote() const { return m_commandNote; }
    // Shown where the desktop binds the keys for us (and says where to change them); null elsewhere.
    QLabel *desktopNote() const { return m_desktopNote; }

    void restoreDefaults();
    void refreshState();

    // The subsystem a shortcut's feature belongs to, none for what every build has.
    static std::optional<SettingsShell::Subsystem> subsystemOf(const QString &identifier);

private:
    void showState();
    // A shortcut's row where the desktop binds keys to commands: its command and sway line under the title,
    // selectable, and buttons that copy each.
    SettingsRow *makeCommandRow(const ShortcutService::Entry &entry);
    // A button that puts text on the clipboard and says so.
    StyledButton *makeCopyButton(const QString &name, const QString &title, const QString &accessibleName,
                                 const QString &text, const QString &copied);
    // A selection copied from a command's text, put back on the clipboard without the break marks.
    void cleanCopiedCommand(QClipboard::Mode mode);
    static constexpr QChar breakMark = QChar(0x200B); // zero-width space
    // text with a break opportunity after every slash.
    static QString breakablePaths(QString text);
    // The note on keys the desktop binds, with the button that opens its keyboard settings.
    QWidget *makeDesktopNote();

    ShortcutService &m_shortcuts;
    ToastCenter &m_toast;
    ConflictBanner *m_desktopBanner;
    ConflictBanner *m_refusedBanner;
    ConflictBanner *m_competitorBanner;
    StyledButton *m_restore;
    QLabel *m_commandNote = nullptr;
    QLabel *m_desktopNote = nullptr;
    QTimer m_refresh;
    QStringList m_commandTexts; // each command row's text, without break marks
};

} // namespace quillo
