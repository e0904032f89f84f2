// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/CanberraSoundPlayer.h"
#include "platform/linux/DesktopWallpaperSetting.h"

#include <QFile>
#include <QScopeGuard>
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

// The light picture unless the desktop's style is dark: GNOME keeps both keys set whatever the style.
TEST(DesktopWallpaperSettingTest, DarkPictureOnlyWithTheDarkStyle)
{
    QTemporaryDir folder;
    const QString light = folder.filePath(QStringLiteral("light.png"));
    const QString dark = folder.filePath(QStringLiteral("dark.png"));
    const QString scheme = folder.filePath(QStringLiteral("scheme"));
    const QString gsettings = folder.filePath(QStringLiteral("gsettings"));
    for (const QString &path : {light, dark}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile script(gsettings);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n"
                                "case \"$2 $3\" in\n"
                                "'org.gnome.desktop.interface color-scheme') cat '%1' ;;\n"
                                "'org.gnome.desktop.background picture-uri') echo \"'file://%2'\" ;;\n"
                                "'org.gnome.desktop.background picture-uri-dark') echo \"'file://%3'\" ;;\n"
                                "*) exit 1 ;;\n"
                                "esac\n")
                     .arg(scheme, light, dark)
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    qputenv("PATH", QFile::encodeName(folder.path()) + ':' + path);

    struct Row
    {
        QByteArray scheme;
        QString picture;
    };
    const Row rows[] = {
        {"'default'\n", light},
        {"'prefer-light'\n", light},
        {"'prefer-dark'\n", dark},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.scheme.constData());
        QFile file(scheme);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.scheme);
        file.close();
        EXPECT_EQ(DesktopWallpaperSetting::currentFile(), row.picture);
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
