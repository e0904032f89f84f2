// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceGroup.h"
#include "core/PreferenceTypes.h"

namespace quillo {

// The settings of the capture history (QUILLO_HISTORY_PREFERENCES).
class HistoryPreferences : public PreferenceGroup
{
    Q_OBJECT
    QUILLO_PREFERENCE_GROUP_BODY(QUILLO_HISTORY_PREFERENCES)

public:
    explicit HistoryPreferences(DefaultsStore &store, QObject *parent = nullptr);
};

} // namespace quillo
