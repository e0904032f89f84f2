// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextPreferences.h"

namespace quillo {

TextPreferences::TextPreferences(DefaultsStore &store, QObject *parent) : PreferenceGroup(store, parent)
{
    loadTable();
}

} // namespace quillo
