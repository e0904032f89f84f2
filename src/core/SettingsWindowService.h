// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/OnboardingStep.h"
#include "core/Service.h"
#include "core/SettingsTab.h"

#include <optional>

namespace quillo {

// The settings window and onboarding.
class SettingsWindowService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // Each returns whether its window is now open.
    virtual bool showSettings(std::optional<SettingsTab> tab) = 0;
    virtual bool showOnboarding(std::optional<OnboardingStep> step) = 0;
};

} // namespace quillo
