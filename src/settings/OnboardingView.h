// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/OnboardingStep.h"

#include <QWidget>

#include <functional>

namespace quillo {

class CapturePreferences;
class OnboardingModel;
class OnboardingShell;
class StyledButton;

// The onboarding window's content: the current step above, and along the bottom the step indicator, "Back"
// and the primary button ("Get started", "Continue", "Start capturing"; Return presses it). The primary
// button waits on the permissions step until both permissions are granted.
class OnboardingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{560, 440};
    static constexpr int navigationHeight = 64;

    // finish closes the window; it runs when the primary button is pressed on the last step.
    OnboardingView(OnboardingModel &model, OnboardingShell &shell, CapturePreferences &capture,
                   const QString &exportFolderShown, std::function<void()> finish, QWidget *parent = nullptr);

    QWidget *stepView() const { return m_stepView; }
    StyledButton *backButton() const { return m_back; }
    StyledButton *primaryButton() const { return m_primary; }
    QWidget *indicator() const { return m_indicator; }

    static QString primaryTitle(OnboardingStep step);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeStep(OnboardingStep step);
    void showStep();
    void showNavigation();
    void primaryAction();

    OnboardingModel &m_model;
    OnboardingShell &m_shell;
    CapturePreferences &m_capture;
    QString m_exportFolderShown;
    std::function<void()> m_finish;
    QWidget *m_stepArea;
    QWidget *m_stepView = nullptr;
    QWidget *m_indicator;
    StyledButton *m_back;
    StyledButton *m_primary;
};

} // namespace quillo
