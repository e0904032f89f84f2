// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceGroup.h"
#include "core/PreferenceTypes.h"

#include <QString>

namespace quillo {

// The settings of text recognition, translation and redaction (QUILLO_TEXT_PREFERENCES).
class TextPreferences : public PreferenceGroup
{
    Q_OBJECT
    QUILLO_PREFERENCE_GROUP_BODY(QUILLO_TEXT_PREFERENCES)

public:
    explicit TextPreferences(DefaultsStore &store, QObject *parent = nullptr);
};

} // namespace quillo
