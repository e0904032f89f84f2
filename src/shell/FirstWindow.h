// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/OnboardingStep.h"

#include <QJsonValue>

#include <optional>

namespace quillo {

// What the launch sequence opens last: onboarding (at a step, or where it stands), the settings window at its
// shortcuts tab once per user when our keys collide with the desktop's, or nothing but the one-time library
// question a moment later.
struct FirstWindow
{
    enum class Kind { onboarding, shortcutSettings, libraryQuestion };

    struct Inputs
    {
        QJsonValue resumeStep; // the stored "onboardingResumeStep", Undefined when absent
        bool onboardingDone = false;
        bool screenRecording = false;
        bool accessibility = false;
        bool shortcutConflict = false;
        bool shownShortcutConflict = false;
    };

    Kind kind = Kind::onboarding;
    std::optional<OnboardingStep> step; // onboarding only

    static FirstWindow choose(const Inputs &inputs);
    // A stored value that is a whole number, else none (so that "3", 2.5 or true count as absent).
    static std::optional<long long> storedInteger(const QJsonValue &value);

    friend bool operator==(const FirstWindow &, const FirstWindow &) = default;
};

} // namespace quillo
