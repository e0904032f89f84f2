// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPresetData.h"
#include "core/PreferenceGroup.h"
#include "core/PreferenceTypes.h"
#include "core/WindowWallpaperSettings.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillo {

// The window wallpaper and the saved background presets (QUILLO_BACKGROUND_PREFERENCES).
class BackgroundPreferences : public PreferenceGroup
{
    Q_OBJECT
    QUILLO_PREFERENCE_GROUP_BODY(QUILLO_BACKGROUND_PREFERENCES)

public:
    explicit BackgroundPreferences(DefaultsStore &store, QObject *parent = nullptr);

    // The wallpaper settings the window-wallpaper background is built from.
    WindowWallpaperSettings windowWallpaperSettings() const;
};

} // namespace quillo
