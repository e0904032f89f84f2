// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPresetData.h"
#include "core/PreferenceGroup.h"
#include "core/PreferenceTypes.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillo {

// The annotation editor: tool defaults, canvas, window and its remembered working state
// (QUILLO_EDITOR_PREFERENCES).
class EditorPreferences : public PreferenceGroup
{
    Q_OBJECT
    QUILLO_PREFERENCE_GROUP_BODY(QUILLO_EDITOR_PREFERENCES)

public:
    // Rewrites "lastBg" at once: in the current encoding, or removed (and logged) when unreadable.
    explicit EditorPreferences(DefaultsStore &store, QObject *parent = nullptr);

    static QList<quint32> defaultFavoriteInks();
};

} // namespace quillo
