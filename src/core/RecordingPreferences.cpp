// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RecordingPreferences.h"

namespace quillo {

RecordingPreferences::RecordingPreferences(DefaultsStore &store, QObject *parent)
    : PreferenceGroup(store, parent)
{
    loadTable();
}

} // namespace quillo
