// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTable.h"

#include <QStringView>

// The key of each persisted setting in the settings store, named after its property (from PreferenceTable.h).
// Other code that must look at a key itself (the launch sequence tests "login" for presence) uses these.
namespace quillo::PreferenceKeys {

#define QUILLO_PREFERENCE_KEY(Type, name, setter, key, fallback) inline constexpr QStringView name = u"" key;
QUILLO_ALL_PREFERENCES(QUILLO_PREFERENCE_KEY, QUILLO_PREFERENCE_KEY)
#undef QUILLO_PREFERENCE_KEY

} // namespace quillo::PreferenceKeys
