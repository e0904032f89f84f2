// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace quillo {

// The steps of onboarding, stored by their integer value under "onboardingResumeStep".
enum class OnboardingStep {
    welcome = 0,
    permissions = 1,
    systemShortcuts = 2,
    shortcut = 3,
    afterCapture = 4
};

inline std::optional<OnboardingStep> onboardingStepFromRaw(long long raw)
{
    if (raw < int(OnboardingStep::welcome) || raw > int(OnboardingStep::afterCapture))
        return std::nullopt;
    return OnboardingStep(raw);
}

} // namespace quillo
