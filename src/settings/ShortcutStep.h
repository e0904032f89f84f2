// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace quillo {

class OnboardingShell;
class SettingsText;
class StyledButton;

// The one shortcut for everything: a recorder for the all-in-one capture and three suggested keys.
class ShortcutStep : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutStep(OnboardingShell &shell, QWidget *parent = nullptr);

    // Ctrl+Shift+5, Meta+Ctrl+Shift+5, Ctrl+Alt+Shift+S.
    static const QList<KeyChord> &presets();

    QWidget *recorder() const { return m_recorder; }
    const QList<StyledButton *> &presetButtons() const { return m_presets; }
    // The recorder's last message, none before the first.
    std::optional<QString> message() const;

private:
    void showMessage(const QString &message);

    OnboardingShell &m_shell;
    QWidget *m_recorder;
    QList<StyledButton *> m_presets;
    SettingsText *m_message;
};

} // namespace quillo
