// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace quillo {

class OnboardingShell;
class SettingsText;
class StyledButton;

// The one shortcut for everything: a recorder for the all-in-one capture and three suggested keys, or where
// the desktop binds keys to commands, the command to bind with a button that copies it.
class ShortcutStep : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutStep(OnboardingShell &shell, QWidget *parent = nullptr);

    // Ctrl+Shift+5, Meta+Ctrl+Shift+5, Ctrl+Alt+Shift+S.
    static const QList<KeyChord> &presets();

    // Null where the desktop binds keys to commands: then the command shows instead (null elsewhere).
    QWidget *recorder() const { return m_recorder; }
    SettingsText *command() const { return m_command; }
    const QList<StyledButton *> &presetButtons() const { return m_presets; }
    // The recorder's last message, none before the first.
    std::optional<QString> message() const;

private:
    void showMessage(const QString &message);
    void addRecorder(QVBoxLayout &layout);
    void addCommand(QVBoxLayout &layout, const QString &command);

    OnboardingShell &m_shell;
    QWidget *m_recorder = nullptr;
    SettingsText *m_command = nullptr;
    QList<StyledButton *> m_presets;
    SettingsText *m_message;
};

} // namespace quillo
