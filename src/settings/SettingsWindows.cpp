// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsWindows.h"

#include "settings/SettingsShell.h"
#include "settings/SettingsWindowController.h"

namespace quillo {

SettingsWindows::SettingsWindows(Dependencies dependencies, QObject *parent)
    : SettingsWindowService(parent), m_prefs(dependencies.prefs), m_store(dependencies.store),
      m_scheduler(dependencies.scheduler), m_shell(std::move(dependencies.shell))
{
}

SettingsWindows::~SettingsWindows() = default;

bool SettingsWindows::showSettings(std::optional<SettingsTab> tab)
{
    if (!m_settings)
        m_settings = std::make_unique<SettingsWindowController>(m_prefs, m_store, m_scheduler, *m_shell);
    m_settings->show(tab);
    return true;
}

bool SettingsWindows::showOnboarding(std::optional<OnboardingStep> step)
{
    (void)step;
    m_onboardingNotice.note();
    return false;
}

} // namespace quillo
