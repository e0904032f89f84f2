// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuickAccessPreferences.h"

namespace quillo {

QuickAccessPreferences::QuickAccessPreferences(DefaultsStore &store, QObject *parent)
    : PreferenceGroup(store, parent)
{
    loadTable();
}

} // namespace quillo
