// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/LegacySettingsMigration.h"

#include "core/DefaultsStore.h"
#include "core/Logging.h"
#include "core/PreferenceKeys.h"
#include "core/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <optional>

#ifndef QUILLO_LEGACY_NAME
#define QUILLO_LEGACY_NAME "Ostrel"
#endif

namespace quillo {

namespace {

constexpr QStringView guardKey = u"migratedFromOstrel";
// Read as our own settings are: a link, a FIFO, a device or an oversized file is left alone with a line on
// stderr, never waited on or read without end.
std::optional<QJsonObject> readLegacySettings(const QString &path)
{
    const Result<QByteArray> bytes =
        RegularFile::read(path, DefaultsStore::maxFileBytes, RegularFile::Links::refuse);
    if (!bytes) {
        if (bytes.error().kind != Error::Kind::notFound)
            qCWarning(lcShell).noquote()
                << QStringLiteral("Quillo: the former settings %1 are not brought over: %2")
                       .arg(path, bytes.error().detail);
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

void copyAbsentKeys(DefaultsStore &store, const QJsonObject &legacy)
{
    for (auto it = legacy.constBegin(); it != legacy.constEnd(); ++it) {
        if (!store.contains(it.key()))
            store.setValue(it.key(), it.value());
    }
}

void renamePatternPrefix(DefaultsStore &store)
{
    const std::optional<QString> pattern = store.stringValue(PreferenceKeys::fileNamePattern);
    const QString oldPrefix = LegacySettingsMigration::legacyName() + u' ';
    if (pattern && pattern->startsWith(oldPrefix))
        store.setValue(PreferenceKeys::fileNamePattern,
                       QStringLiteral("Quillo ") + pattern->mid(oldPrefix.size()));
}

void moveDataFolder(const LegacySettingsMigration::Locations &locations)
{
    const QFileInfo legacy(locations.legacyDataFolder);
    if (!legacy.isDir() || QFileInfo::exists(locations.dataFolder))
        return;
    QDir().mkpath(QFileInfo(locations.dataFolder).absolutePath());
    if (!QDir().rename(locations.legacyDataFolder, locations.dataFolder))
        qCWarning(lcShell, "Quillo: could not move the former data folder; it stays where it is");
}

} // namespace

QString LegacySettingsMigration::legacyName()
{
    return QStringLiteral(QUILLO_LEGACY_NAME);
}

LegacySettingsMigration::Locations LegacySettingsMigration::defaultLocations()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {config + u'/' + legacyName() + QStringLiteral("/settings.json"), data + u'/' + legacyName(),
            data + QStringLiteral("/Quillo")};
}

void LegacySettingsMigration::run(DefaultsStore &store, const Locations &locations)
{
    if (store.boolValue(guardKey))
        return;
    if (const std::optional<QJsonObject> legacy = readLegacySettings(locations.legacySettingsFile)) {
        copyAbsentKeys(store, *legacy);
        renamePatternPrefix(store);
    }
    moveDataFolder(locations);
    store.setValue(guardKey, true);
}

} // namespace quillo
