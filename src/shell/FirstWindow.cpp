// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FirstWindow.h"

#include <cmath>

namespace quillo {

std::optional<long long> FirstWindow::storedInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > 9.0e15)
        return std::nullopt;
    return static_cast<long long>(number);
}

FirstWindow FirstWindow::choose(const Inputs &inputs)
{
    const std::optional<OnboardingStep> whenDone =
        inputs.onboardingDone ? std::optional(OnboardingStep::permissions) : std::nullopt;

    if (const std::optional<long long> raw = storedInteger(inputs.resumeStep)) {
        if (const std::optional<OnboardingStep> step = onboardingStepFromRaw(*raw))
            return {Kind::onboarding, step};
        return {Kind::onboarding, whenDone};
    }
    if (inputs.onboardingDone && inputs.screenRecording && inputs.accessibility) {
        if (inputs.shortcutConflict && !inputs.shownShortcutConflict)
            return {Kind::shortcutSettings, std::nullopt};
        return {Kind::libraryQuestion, std::nullopt};
    }
    return {Kind::onboarding, whenDone};
}

} // namespace quillo
