// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsRouter.h"

#include "core/AssignIfChanged.h"

namespace quillo {

SettingsRouter::SettingsRouter(Scheduler &scheduler, QObject *parent) : QObject(parent), m_toast(scheduler) {}

void SettingsRouter::setTab(SettingsTab tab)
{
    assignIfChanged(m_tab, tab, this, &SettingsRouter::tabChanged, tab);
}

} // namespace quillo
