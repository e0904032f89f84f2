// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceGroup.h"
#include "core/PreferenceTypes.h"
#include "core/StoredArea.h"

#include <optional>

namespace quillo {

// The settings of the capture overlay (QUILLO_OVERLAY_PREFERENCES).
class OverlayPreferences : public PreferenceGroup
{
    Q_OBJECT
    QUILLO_PREFERENCE_GROUP_BODY(QUILLO_OVERLAY_PREFERENCES)

public:
    explicit OverlayPreferences(DefaultsStore &store, QObject *parent = nullptr);
};

} // namespace quillo
