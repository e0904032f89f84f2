// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

namespace quillo {

class OnboardingShell;
class SettingsText;

// Shown only when the desktop's own screenshot keys (or another screenshot program) stand in the way: how to
// free the keys, and a button to the desktop's keyboard settings. It looks again every 1.5 s while shown.
class SystemShortcutsStep : public QWidget
{
    Q_OBJECT

public:
    static constexpr int refreshMs = 1500;

    explicit SystemShortcutsStep(OnboardingShell &shell, QWidget *parent = nullptr);

    bool isEnabledConflict() const { return m_enabled; }
    bool competitorRunning() const { return m_competitor; }
    QWidget *instructions() const { return m_instructions; }
    QWidget *shortcutsOff() const { return m_off; }
    QWidget *competitorWarning() const { return m_warning; }
    SettingsText *competitorWarningText() const { return m_warningText; }
    // The warning's words, naming the program when its name is known.
    static QString competitorText(const QString &program);

    void refreshState();

private:
    QWidget *makeInstructions();
    void showState();

    OnboardingShell &m_shell;
    bool m_enabled;
    bool m_competitor;
    QWidget *m_instructions;
    QWidget *m_off;
    QWidget *m_warning;
    QTimer m_refresh;
    SettingsText *m_warningText = nullptr;
};

} // namespace quillo
