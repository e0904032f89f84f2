// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsWindowService.h"

#include <memory>

namespace quillo {

class AppServices;
class DefaultsStore;
class Preferences;
class Scheduler;

// Builds the settings and onboarding windows; they reach the rest of the application through the container.
namespace SettingsModule {

std::unique_ptr<SettingsWindowService> make(AppServices &services, Preferences &prefs, DefaultsStore &store,
                                            Scheduler &scheduler);

} // namespace SettingsModule

} // namespace quillo
