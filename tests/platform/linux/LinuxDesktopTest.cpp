// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CanberraSoundPlayer.h"
#include "DesktopWallpaperSetting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(DesktopWallpaperSettingTest, GsettingsValuesBecomeLocalPaths)
{
    struct Row
    {
        const char *name;
        QByteArray output;
        std::optional<QString> path;
    };
    const Row rows[] = {
        {"file URI", "'file:///usr/share/backgrounds/a.jpg'\n",
         QStringLiteral("/usr/share/backgrounds/a.jpg")},
        {"escaped URI", "'file:///home/u/My%20Pictures/b%C3%A9.png'\n",
         QStringLiteral("/home/u/My Pictures/b\u00e9.png")},
        {"plain path with a quote", "'/home/u/it\\'s.png'\n", QStringLiteral("/home/u/it's.png")},
        {"empty setting", "''\n", std::nullopt},
        {"remote URI", "'https://example.org/a.jpg'\n", std::nullopt},
        {"not a string", "@as []\n", std::nullopt},
        {"no output", "", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DesktopWallpaperSetting::pathFromGsettingsValue(row.output), row.path);
    }
}

TEST(CanberraSoundPlayerTest, OnlyReadableSoundFilesLoad)
{
    QTemporaryDir folder;
    const QString sound = folder.filePath(QStringLiteral("shutter.oga"));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    for (const QString &path : {sound, text}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CanberraSoundPlayer player;
    const auto first = player.load(sound);
    const auto second = player.load(sound);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, 0u) << "id 0 means no id to libcanberra";
    EXPECT_NE(*first, *second);
    EXPECT_FALSE(player.load(text));
    EXPECT_FALSE(player.load(folder.filePath(QStringLiteral("missing.oga"))));
    EXPECT_FALSE(player.load(folder.path()));
    // Without a sound server these return at once and play nothing; they must not fail.
    player.stop(*first);
    player.play(*first);
    player.playAlert();
}

} // namespace
} // namespace quillo
