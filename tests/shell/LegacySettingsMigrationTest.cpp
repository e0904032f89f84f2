// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/LegacySettingsMigration.h"
#include "core/DefaultsStore.h"
#include "support/HostileFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// The former product name is a setting of the build.
QString former()
{
    return LegacySettingsMigration::legacyName();
}

class MigrationTest : public ::testing::Test
{
protected:
    MigrationTest()
        : m_locations{m_dir.filePath(QStringLiteral("config/%1/settings.json").arg(former())),
                      m_dir.filePath(QStringLiteral("data/") + former()),
                      m_dir.filePath(QStringLiteral("data/Quillo"))},
          m_store(m_dir.filePath(QStringLiteral("config/Quillo/settings.json")))
    {
    }

    void writeLegacy(const QJsonObject &settings)
    {
        QDir().mkpath(QFileInfo(m_locations.legacySettingsFile).path());
        QFile file(m_locations.legacySettingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(settings).toJson());
    }

    void makeFolder(const QString &folder, const QString &marker)
    {
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/History")));
        QFile file(folder + u'/' + marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
    LegacySettingsMigration::Locations m_locations;
    DefaultsStore m_store;
};

TEST_F(MigrationTest, FreshInstallOnlySetsTheGuard)
{
    LegacySettingsMigration::run(m_store, m_locations);
    EXPECT_TRUE(m_store.boolValue(u"migratedFromOstrel"));
    EXPECT_FALSE(m_store.contains(u"namePattern"));
    EXPECT_FALSE(QFileInfo::exists(m_locations.dataFolder));
}

TEST_F(MigrationTest, CopiesOnlyAbsentKeysAndRenamesThePatternPrefix)
{
    writeLegacy({{QStringLiteral("format"), QStringLiteral("JPG")},
                 {QStringLiteral("sounds"), false},
                 {QStringLiteral("namePattern"), former() + QStringLiteral(" {date} at {time}")}});
    m_store.setValue(u"format", QStringLiteral("PNG"));
    LegacySettingsMigration::run(m_store, m_locations);
    EXPECT_EQ(m_store.stringValue(u"format"), QStringLiteral("PNG"));
    EXPECT_TRUE(m_store.contains(u"sounds"));
    EXPECT_FALSE(m_store.boolValue(u"sounds"));
    EXPECT_EQ(m_store.stringValue(u"namePattern"), QStringLiteral("Quillo {date} at {time}"));
    // The former file is only read.
    QFile legacy(m_locations.legacySettingsFile);
    ASSERT_TRUE(legacy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(legacy.readAll()).object().value(u"format").toString(),
              QStringLiteral("JPG"));
}

TEST_F(MigrationTest, PatternPrefixOfTheCurrentStoreIsRenamedOnlyWithAFormerDomain)
{
    struct Case
    {
        const char *name;
        bool legacyExists;
        QString pattern;
        QString expected;
    };
    const Case cases[] = {
        {"former domain present", true, former() + QStringLiteral(" shot {n}"),
         QStringLiteral("Quillo shot {n}")},
        {"no former domain", false, former() + QStringLiteral(" shot {n}"),
         former() + QStringLiteral(" shot {n}")},
        {"word without the space", true, former() + QStringLiteral("shot"),
         former() + QStringLiteral("shot")},
        {"word elsewhere", true, QStringLiteral("My ") + former() + QStringLiteral(" shot"),
         QStringLiteral("My ") + former() + QStringLiteral(" shot")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        LegacySettingsMigration::Locations locations{dir.filePath(QStringLiteral("old.json")),
                                                     dir.filePath(QStringLiteral("old")),
                                                     dir.filePath(QStringLiteral("new"))};
        if (c.legacyExists) {
            QFile file(locations.legacySettingsFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{}");
        }
        DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
        store.setValue(u"namePattern", c.pattern);
        LegacySettingsMigration::run(store, locations);
        EXPECT_EQ(store.stringValue(u"namePattern"), c.expected);
    }
}

TEST_F(MigrationTest, MovesTheDataFolderOnlyWhenOursIsAbsent)
{
    makeFolder(m_locations.legacyDataFolder, QStringLiteral("old-marker"));
    LegacySettingsMigration::run(m_store, m_locations);
    EXPECT_TRUE(QFileInfo::exists(m_locations.dataFolder + QStringLiteral("/old-marker")));
    EXPECT_TRUE(QFileInfo::exists(m_locations.dataFolder + QStringLiteral("/History")));
    EXPECT_FALSE(QFileInfo::exists(m_locations.legacyDataFolder));
}

TEST_F(MigrationTest, LeavesBothFoldersWhenBothExist)
{
    makeFolder(m_locations.legacyDataFolder, QStringLiteral("old-marker"));
    makeFolder(m_locations.dataFolder, QStringLiteral("new-marker"));
    LegacySettingsMigration::run(m_store, m_locations);
    EXPECT_TRUE(QFileInfo::exists(m_locations.legacyDataFolder + QStringLiteral("/old-marker")));
    EXPECT_FALSE(QFileInfo::exists(m_locations.dataFolder + QStringLiteral("/old-marker")));
    EXPECT_TRUE(m_store.boolValue(u"migratedFromOstrel"));
}

TEST_F(MigrationTest, GuardStopsEveryLaterRun)
{
    LegacySettingsMigration::run(m_store, m_locations);
    writeLegacy({{QStringLiteral("format"), QStringLiteral("JPG")}});
    makeFolder(m_locations.legacyDataFolder, QStringLiteral("old-marker"));
    LegacySettingsMigration::run(m_store, m_locations);
    EXPECT_FALSE(m_store.contains(u"format"));
    EXPECT_FALSE(QFileInfo::exists(m_locations.dataFolder));
}

TEST_F(MigrationTest, UnreadableFormerSettingsAreSkippedAndLeftAlone)
{
    QDir().mkpath(QFileInfo(m_locations.legacySettingsFile).path());
    QFile file(m_locations.legacySettingsFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    LegacySettingsMigration::run(m_store, m_locations);
    EXPECT_TRUE(m_store.boolValue(u"migratedFromOstrel"));
    EXPECT_TRUE(QFileInfo::exists(m_locations.legacySettingsFile));
}

// The former file is read as our own settings are: never waited on nor read without end, and, since it is
// only read, left where it is.
TEST_F(MigrationTest, FormerSettingsThatAreNoPlainBoundedFileAreSkippedUnread)
{
    QDir().mkpath(QFileInfo(m_locations.legacySettingsFile).path());
    for (const test::HostileFile::Kind kind : test::HostileFile::all) {
        SCOPED_TRACE(test::HostileFile::name(kind));
        QFile::remove(m_locations.legacySettingsFile);
        m_store.remove(u"migratedFromOstrel");
        const test::HostileFile hostile(kind, m_locations.legacySettingsFile, R"({"format":"JPG"})",
                                        DefaultsStore::maxFileBytes + 1);
        LegacySettingsMigration::run(m_store, m_locations);
        EXPECT_FALSE(hostile.waitedOn());
        EXPECT_TRUE(m_store.boolValue(u"migratedFromOstrel"));
        EXPECT_FALSE(m_store.contains(u"format"));
        EXPECT_EQ(QFileInfo(m_locations.legacySettingsFile).isSymLink() ||
                      QFileInfo::exists(m_locations.legacySettingsFile),
                  kind != test::HostileFile::Kind::missing);
    }
}

} // namespace
