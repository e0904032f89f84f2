// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsWindowService.h"
#include "core/UnavailableNotice.h"

#include <memory>

namespace quillo {

class DefaultsStore;
class Preferences;
class Scheduler;
class SettingsShell;
class SettingsWindowController;

// The settings window as the other subsystems reach it: one window, made on the first request and kept for
// the life of the process. Main thread only.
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
    };

    explicit SettingsWindows(Dependencies dependencies, QObject *parent = nullptr);
    ~SettingsWindows() override;

    bool isAvailable() const override { return true; }
    bool showSettings(std::optional<SettingsTab> tab) override;
    bool showOnboarding(std::optional<OnboardingStep> step) override;

    // Null before the first showSettings.
    SettingsWindowController *settingsWindow() const { return m_settings.get(); }
    SettingsShell &shell() const { return *m_shell; }

private:
    Preferences &m_prefs;
    DefaultsStore &m_store;
    Scheduler &m_scheduler;
    std::unique_ptr<SettingsShell> m_shell;
    std::unique_ptr<SettingsWindowController> m_settings;
    UnavailableNotice m_onboardingNotice{"onboarding"};
};

} // namespace quillo
