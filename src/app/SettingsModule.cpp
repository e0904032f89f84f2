// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SettingsModule.h"

#include "app/AppOnboardingShell.h"
#include "app/AppSettingsShell.h"
#include "settings/SettingsWindows.h"

namespace quillo::SettingsModule {

std::unique_ptr<SettingsWindowService> make(AppServices &services, Preferences &prefs, DefaultsStore &store,
                                            Scheduler &scheduler)
{
    return std::make_unique<SettingsWindows>(
        SettingsWindows::Dependencies{prefs, store, scheduler, std::make_unique<AppSettingsShell>(services),
                                      std::make_unique<AppOnboardingShell>(services)});
}

} // namespace quillo::SettingsModule
