// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/OnboardingModel.h"

#include <QWidget>

#include <functional>

namespace quillo {

class CapturePreferences;
class OnboardingShell;
class OnboardingView;

// The onboarding window. Closing it finishes onboarding when screen recording is granted and the application
// is not quitting; otherwise the window and its step stay for the next showing. Main thread only.
class OnboardingWindowController : public QWidget
{
    Q_OBJECT

public:
    // onFinish runs when a close finishes onboarding.
    OnboardingWindowController(DefaultsStore &store, OnboardingShell &shell, CapturePreferences &capture,
                               const QString &exportFolderShown, std::function<void()> onFinish,
                               QWidget *parent = nullptr);

    OnboardingModel &model() { return m_model; }
    OnboardingView *view() const { return m_view; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void handleClose();

    OnboardingShell &m_shell;
    OnboardingModel m_model;
    std::function<void()> m_onFinish;
    OnboardingView *m_view;
};

} // namespace quillo
