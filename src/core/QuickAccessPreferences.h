// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceGroup.h"
#include "core/PreferenceTypes.h"

namespace quillo {

// The settings of Quick Access cards and pins (QUILLO_QUICK_ACCESS_PREFERENCES).
class QuickAccessPreferences : public PreferenceGroup
{
    Q_OBJECT
    QUILLO_PREFERENCE_GROUP_BODY(QUILLO_QUICK_ACCESS_PREFERENCES)

public:
    explicit QuickAccessPreferences(DefaultsStore &store, QObject *parent = nullptr);
};

} // namespace quillo
