// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsWindowService.h"
#include "settings/OnboardingShell.h"
#include "settings/SettingsShell.h"

#include <memory>

namespace quillo {

class DefaultsStore;
class OnboardingWindowController;
class Preferences;
class Scheduler;
class SettingsWindowController;

// The settings window and onboarding as the other subsystems reach them. The settings window is made on the
// first request and kept for the life of the process; the onboarding window lives until onboarding is
// finished, and a later request starts a new one. Main thread only.
class SettingsWindows final : public SettingsWindowService
{
    Q_OBJECT

public:
    struct Dependencies
    {
        Preferences &prefs;
        DefaultsStore &store;
        Scheduler &scheduler;
        std::unique_ptr<SettingsShell> shell;
        std::unique_ptr<OnboardingShell> onboarding;
    };

    explicit SettingsWindows(Dependencies dependencies, QObject *parent = nullptr);
    ~SettingsWindows() override;

    bool isAvailable() const override { return true; }
    bool showSettings(std::optional<SettingsTab> tab) override;
    bool showOnboarding(std::optional<OnboardingStep> step) override;

    // Null before the first showSettings.
    SettingsWindowController *settingsWindow() const { return m_settings.get(); }
    SettingsShell &shell() const { return *m_shell; }
    // Null when onboarding is not open or was finished.
    OnboardingWindowController *onboardingWindow() const { return m_onboarding.get(); }

private:
    Preferences &m_prefs;
    DefaultsStore &m_store;
    Scheduler &m_scheduler;
    std::unique_ptr<SettingsShell> m_shell;
    std::unique_ptr<OnboardingShell> m_onboardingShell;
    std::unique_ptr<SettingsWindowController> m_settings;
    std::unique_ptr<OnboardingWindowController> m_onboarding;
};

} // namespace quillo
