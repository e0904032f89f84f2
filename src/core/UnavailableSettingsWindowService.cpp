// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableSettingsWindowService.h"

namespace quillo {

bool UnavailableSettingsWindowService::showSettings(std::optional<SettingsTab> tab)
{
    (void)tab;
    m_notice.note();
    return false;
}

bool UnavailableSettingsWindowService::showOnboarding(std::optional<OnboardingStep> step)
{
    (void)step;
    m_notice.note();
    return false;
}

} // namespace quillo
