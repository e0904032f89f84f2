// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/OverlayPreferences.h"

namespace quillo {

OverlayPreferences::OverlayPreferences(DefaultsStore &store, QObject *parent) : PreferenceGroup(store, parent)
{
    loadTable();
}

} // namespace quillo
