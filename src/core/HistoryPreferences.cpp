// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HistoryPreferences.h"

namespace quillo {

HistoryPreferences::HistoryPreferences(DefaultsStore &store, QObject *parent) : PreferenceGroup(store, parent)
{
    loadTable();
}

} // namespace quillo
