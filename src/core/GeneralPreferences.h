// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceGroup.h"

#include <functional>

namespace quillo {

// The shell's settings: status item, login item, updater, first launch (QUILLO_GENERAL_PREFERENCES).
class GeneralPreferences : public PreferenceGroup
{
    Q_OBJECT
    QUILLO_PREFERENCE_GROUP_BODY(QUILLO_GENERAL_PREFERENCES)

public:
    explicit GeneralPreferences(DefaultsStore &store, QObject *parent = nullptr);

    // Registers or unregisters the login item; called after "login" is written to the file, except while
    // syncing.
    void setLoginItemUpdater(std::function<void(bool)> updater);
    // Aligns launchAtLogin with the state the system reports, without asking the updater to change it.
    void syncLaunchAtLogin(bool systemEnabled);

private:
    std::function<void(bool)> m_loginItemUpdater;
    bool m_syncingLoginItem = false;
};

} // namespace quillo
