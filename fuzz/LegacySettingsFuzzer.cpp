// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The former product's settings file, read once at the first start: any content is taken over or skipped,
// and the migration always ends with its guard set.
#include "FuzzSupport.h"

#include "core/DefaultsStore.h"
#include "shell/LegacySettingsMigration.h"

#include <QFile>

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = fuzzing::folder();
    const LegacySettingsMigration::Locations locations{folder + QStringLiteral("/legacy.json"),
                                                       folder + QStringLiteral("/no-legacy-data"),
                                                       folder + QStringLiteral("/no-data")};
    fuzzing::writeFile(locations.legacySettingsFile, fuzzing::bytes(data, size));
    const QString ours = folder + QStringLiteral("/settings.json");
    QFile::remove(ours);
    DefaultsStore store(ours);
    LegacySettingsMigration::run(store, locations);
    fuzzing::check(store.boolValue(u"migratedFromOstrel"), "the migration guard was not set");
    return 0;
}
