// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsWindowService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// The settings window is not part of this build: never available, and each request is noted once in the log.
class UnavailableSettingsWindowService final : public SettingsWindowService
{
    Q_OBJECT

public:
    using SettingsWindowService::SettingsWindowService;

    bool isAvailable() const override { return false; }
    bool showSettings(std::optional<SettingsTab> tab) override;
    bool showOnboarding(std::optional<OnboardingStep> step) override;

private:
    UnavailableNotice m_notice{"the settings window"};
};

} // namespace quillo
