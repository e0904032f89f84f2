// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/OnboardingShell.h"

namespace quillo {

class AppServices;

// Onboarding's view of the application: the permission manager, the shortcut conflict checker, the global
// shortcuts with their recorder, and the container's end of onboarding.
class AppOnboardingShell final : public OnboardingShell
{
    Q_OBJECT

public:
    // The container's permission manager and shortcut checker must exist already.
    explicit AppOnboardingShell(AppServices &services, QObject *parent = nullptr);

    bool isGranted(Permission permission) const override;
    bool wasRequested(Permission permission) const override;
    void request(Permission permission) override;
    QString unavailableReason(Permission permission) const override;
    void openSettings(Permission permission) override;
    void relaunch() override;
    bool hasShortcutConflict() const override;
    bool competitorRunning() override;
    QString runningCompetitor() const override;
    void openShortcutSettings() override;
    QWidget *makeAllInOneRecorder(QWidget *parent, std::function<void(const QString &)> onMessage) override;
    void setAllInOneShortcut(KeyChord chord) override;
    QString shortcutText(KeyChord chord) const override;
    QString allInOneCommand() const override;
    QString scrollingUnavailable() const override;
    bool isTerminating() const override;
    void onboardingFinished() override;

private:
    AppServices &m_services;
};

} // namespace quillo
