// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/GeneralPreferences.h"

#include "core/PreferenceKeys.h"

namespace quillo {

GeneralPreferences::GeneralPreferences(DefaultsStore &store, QObject *parent) : PreferenceGroup(store, parent)
{
    loadTable();
}

void GeneralPreferences::setLoginItemUpdater(std::function<void(bool)> updater)
{
    m_loginItemUpdater = std::move(updater);
}

void GeneralPreferences::syncLaunchAtLogin(bool systemEnabled)
{
    if (m_launchAtLogin == systemEnabled)
        return;
    m_syncingLoginItem = true;
    setLaunchAtLogin(systemEnabled);
    m_syncingLoginItem = false;
}

void GeneralPreferences::setLaunchAtLogin(const bool &value)
{
    assign(m_launchAtLogin, value, &GeneralPreferences::launchAtLoginChanged, PreferenceKeys::launchAtLogin);
    if (m_syncingLoginItem || !m_loginItemUpdater)
        return;
    // The autostart entry starts a process that reads the file, so the file says so before the entry exists.
    m_store.flush();
    m_loginItemUpdater(m_launchAtLogin);
}

} // namespace quillo
