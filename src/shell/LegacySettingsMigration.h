// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

class DefaultsStore;

// Brings over, once per user, what the product kept under its former name: settings the user has not set
// here yet, the file-name pattern's leading product word, and the data folder (captures and history) when
// ours does not exist yet. Runs before anything reads a setting.
class LegacySettingsMigration
{
public:
    struct Locations
    {
        QString legacySettingsFile; // the former product's settings file (same JSON format as ours)
        QString legacyDataFolder;
        QString dataFolder;
    };

    // $XDG_CONFIG_HOME/<former name>/settings.json, $XDG_DATA_HOME/<former name> and $XDG_DATA_HOME/Quillo;
    // the former name is a setting of the build (QUILLO_LEGACY_NAME).
    static Locations defaultLocations();
    static QString legacyName();

    // Does the work only while the guard key "migratedFromOstrel" is not true, then sets it. The former files
    // are only read (apart from the folder move); a failed move is not retried.
    static void run(DefaultsStore &store, const Locations &locations);
};

} // namespace quillo
