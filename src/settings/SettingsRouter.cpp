// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsRouter.h"

namespace quillo {

SettingsRouter::SettingsRouter(Scheduler &scheduler, QObject *parent) : QObject(parent), m_toast(scheduler) {}

void SettingsRouter::setTab(SettingsTab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged(tab);
}

} // namespace quillo
