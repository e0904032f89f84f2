// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceGroup.h"
#include "core/PreferenceTypes.h"

namespace quillo {

// The settings of screen recording and GIF export (QUILLO_RECORDING_PREFERENCES).
class RecordingPreferences : public PreferenceGroup
{
    Q_OBJECT
    QUILLO_PREFERENCE_GROUP_BODY(QUILLO_RECORDING_PREFERENCES)

public:
    explicit RecordingPreferences(DefaultsStore &store, QObject *parent = nullptr);
};

} // namespace quillo
