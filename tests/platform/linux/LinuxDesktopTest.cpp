// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/CanberraSoundPlayer.h"
#include "platform/linux/DesktopEnvironment.h"
#include "platform/linux/DesktopWallpaperSetting.h"
#include "platform/linux/LinuxDesktopSettings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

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
        // A relative path would be read from whatever the working folder is.
        {"relative file URI", "'file:Pictures/a.jpg'\n", std::nullopt},
        {"relative plain path", "'Pictures/a.jpg'\n", std::nullopt},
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

using Desktop = DesktopSettingsSource::Desktop;

TEST(DesktopEnvironmentTest, OneDetectionForEverySession)
{
    struct Row
    {
        const char *name;
        QStringList variables;
        Desktop desktop;
    };
    const Row rows[] = {
        {"GNOME", {"XDG_CURRENT_DESKTOP=GNOME"}, Desktop::gnome},
        {"Ubuntu's GNOME", {"XDG_CURRENT_DESKTOP=ubuntu:GNOME"}, Desktop::gnome},
        {"Unity", {"XDG_CURRENT_DESKTOP=Unity"}, Desktop::gnome},
        {"Plasma", {"XDG_CURRENT_DESKTOP=KDE"}, Desktop::kde},
        {"Xfce", {"XDG_CURRENT_DESKTOP=XFCE", "DESKTOP_SESSION=gnome"}, Desktop::other},
        {"MATE", {"XDG_CURRENT_DESKTOP=MATE"}, Desktop::other},
        {"Cinnamon", {"XDG_CURRENT_DESKTOP=X-Cinnamon"}, Desktop::other},
        {"i3", {"XDG_CURRENT_DESKTOP=i3"}, Desktop::other},
        {"only a session name", {"DESKTOP_SESSION=plasma"}, Desktop::kde},
        {"only GNOME's session name", {"DESKTOP_SESSION=gnome-xorg"}, Desktop::gnome},
        {"an older KDE", {"KDE_FULL_SESSION=true"}, Desktop::kde},
        {"an older GNOME", {"GNOME_DESKTOP_SESSION_ID=this-is-deprecated"}, Desktop::gnome},
        {"a bare window manager", {}, Desktop::other},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QProcessEnvironment environment(QProcessEnvironment::InheritFromParent);
        environment.clear();
        for (const QString &variable : row.variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0),
                               variable.section(QLatin1Char('='), 1));
        EXPECT_EQ(DesktopEnvironment::detect(environment), row.desktop);
    }
}

TEST(LinuxDesktopSettingsTest, ReadsTheToolsValues)
{
    struct Row
    {
        const char *text;
        std::optional<bool> (*parse)(const QString &);
        std::optional<bool> value;
    };
    const Row rows[] = {
        {"false\n", &LinuxDesktopSettings::parseGnomeEnableAnimations, true},
        {"true", &LinuxDesktopSettings::parseGnomeEnableAnimations, false},
        {"", &LinuxDesktopSettings::parseGnomeEnableAnimations, std::nullopt},
        {"'prefer-dark'\n", &LinuxDesktopSettings::parseGnomeColorScheme, true},
        {"'prefer-light'", &LinuxDesktopSettings::parseGnomeColorScheme, false},
        {"'default'", &LinuxDesktopSettings::parseGnomeColorScheme, std::nullopt},
        {"0", &LinuxDesktopSettings::parseKdeAnimationFactor, true},
        {"0.5", &LinuxDesktopSettings::parseKdeAnimationFactor, false},
        {"fast", &LinuxDesktopSettings::parseKdeAnimationFactor, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(row.parse(QString::fromUtf8(row.text)), row.value);
    }
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    // Desktops replace their stores by rename, which drops a plain file watch.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// A stand-in for gsettings that answers from files in its folder and notes every start.
class FakeGnomeDesktop
{
public:
    FakeGnomeDesktop()
    {
        m_program = m_dir.filePath(QStringLiteral("gsettings"));
        const QByteArray folder = m_dir.path().toUtf8();
        const QByteArray script = "#!/bin/sh\n"
                                  "echo \"$*\" >> '" +
                                  folder +
                                  "/calls'\n"
                                  "case \"$*\" in\n"
                                  "'get org.gnome.desktop.interface color-scheme') cat '" +
                                  folder +
                                  "/scheme' ;;\n"
                                  "'get org.gnome.desktop.interface enable-animations') cat '" +
                                  folder +
                                  "/animations' ;;\n"
                                  "'get org.gnome.desktop.background picture-uri') echo \"'file://" +
                                  folder +
                                  "/light.png'\" ;;\n"
                                  "'get org.gnome.desktop.background picture-uri-dark') echo \"'file://" +
                                  folder +
                                  "/dark.png'\" ;;\n"
                                  "*) exit 1 ;;\n"
                                  "esac\n";
        writeAtomically(m_program, script);
        QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeAtomically(m_dir.filePath(QStringLiteral("light.png")), "light");
        writeAtomically(m_dir.filePath(QStringLiteral("dark.png")), "dark");
        QDir().mkpath(configFolder() + QStringLiteral("/dconf"));
    }

    LinuxDesktopSettings::Sources sources() const { return {Desktop::gnome, m_program, configFolder()}; }
    QString configFolder() const { return m_dir.filePath(QStringLiteral("config")); }
    QString file(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    // gsettings writes through dconf, which replaces its database file.
    bool set(const char *name, const QByteArray &value)
    {
        return writeAtomically(file(name), value) &&
               writeAtomically(configFolder() + QStringLiteral("/dconf/user"),
                               QByteArray::number(++m_generation));
    }
    qsizetype starts() const
    {
        QFile calls(file("calls"));
        return calls.open(QIODevice::ReadOnly) ? calls.readAll().count('\n') : 0;
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    int m_generation = 0;
};

TEST(LinuxDesktopSettingsTest, ReadsOnceThenAgainOnlyWhenTheDesktopsStoreChanges)
{
    FakeGnomeDesktop gnome;
    ASSERT_TRUE(gnome.set("scheme", "'prefer-dark'\n"));
    ASSERT_TRUE(gnome.set("animations", "false\n"));
    LinuxDesktopSettings desktop(gnome.sources());
    QSignalSpy changed(&desktop, &LinuxDesktopSettings::changed);
    QSignalSpy read(&desktop, &LinuxDesktopSettings::readFinished);
    QSignalSpy ready(&desktop, &LinuxDesktopSettings::ready);
    EXPECT_EQ(desktop.prefersDarkScheme(), std::nullopt) << "nothing is known before the first read";
    EXPECT_FALSE(desktop.isReady());
    desktop.start();
    ASSERT_TRUE(read.wait());
    EXPECT_TRUE(desktop.isReady());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(desktop.prefersDarkScheme(), true);
    EXPECT_EQ(desktop.animationsDisabled(), true);
    EXPECT_EQ(desktop.wallpaperFile(), gnome.file("dark.png"));
    const qsizetype oneRead = gnome.starts();
    ASSERT_GT(oneRead, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(desktop.prefersDarkScheme(), true);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(gnome.starts(), oneRead) << "answers come from the cache";

    ASSERT_TRUE(gnome.set("scheme", "'prefer-light'\n"));
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(desktop.prefersDarkScheme(), false);
    EXPECT_EQ(desktop.wallpaperFile(), gnome.file("light.png"));
    EXPECT_EQ(desktop.animationsDisabled(), true);

    // A store write that changes none of our answers is a read but no change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.count() == 2; }));
    ASSERT_TRUE(gnome.set("unrelated", "1"));
    ASSERT_TRUE(read.wait());
    EXPECT_EQ(changed.count(), 2);

    // A key that disappears (schema removed) becomes "not stated" again.
    ASSERT_TRUE(QFile::remove(gnome.file("animations")));
    ASSERT_TRUE(gnome.set("unrelated", "2"));
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(desktop.animationsDisabled(), std::nullopt);
    EXPECT_EQ(ready.count(), 1) << "ready follows the first read only";
}

TEST(LinuxDesktopSettingsTest, KdeFilesAreWatchedThroughTheirReplacement)
{
    QTemporaryDir config;
    const QString shortcuts = config.filePath(QStringLiteral("kglobalshortcutsrc"));
    const QString globals = config.filePath(QStringLiteral("kdeglobals"));
    ASSERT_TRUE(writeAtomically(globals, "[KDE]\nAnimationDurationFactor=0\n"));
    ASSERT_TRUE(writeAtomically(shortcuts,
                                "[org.kde.spectacle.desktop]\n"
                                "RectangularRegionScreenShot=Meta+Shift+Print,Meta+Shift+Print,Region\n"));
    LinuxDesktopSettings desktop({Desktop::kde, QString(), config.path()});
    QSignalSpy changed(&desktop, &LinuxDesktopSettings::changed);
    desktop.start();
    ASSERT_TRUE(changed.wait());
    EXPECT_EQ(desktop.animationsDisabled(), true);
    EXPECT_EQ(desktop.prefersDarkScheme(), std::nullopt) << "KDE's colours reach Qt's palette directly";
    ASSERT_TRUE(desktop.screenshotShortcuts());
    EXPECT_TRUE(desktop.screenshotShortcuts()->contains(30));

    struct Step
    {
        const char *name;
        std::function<bool()> change;
        std::function<void()> check;
    };
    const Step steps[] = {
        {"region shortcut removed",
         [&] {
             return writeAtomically(shortcuts, "[org.kde.spectacle.desktop]\n_launch=Print,Print,Launch\n");
         },
         [&] {
             ASSERT_TRUE(desktop.screenshotShortcuts());
             EXPECT_FALSE(desktop.screenshotShortcuts()->contains(30));
             EXPECT_TRUE(desktop.screenshotShortcuts()->contains(184));
         }},
        {"animations back on", [&] { return writeAtomically(globals, "[KDE]\nAnimationDurationFactor=1\n"); },
         [&] { EXPECT_EQ(desktop.animationsDisabled(), false); }},
        {"shortcut file gone: a table that cannot be read", [&] { return QFile::remove(shortcuts); },
         [&] { EXPECT_EQ(desktop.screenshotShortcuts(), std::nullopt); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const qsizetype before = changed.count();
        ASSERT_TRUE(step.change());
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; }));
        step.check();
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

TEST(LinuxDesktopSettingsTest, TheRunningDesktopsSettingsProgramComesFirst)
{
    EXPECT_EQ(
        LinuxDesktopSettings::shortcutSettingsCommands(LinuxDesktopSettings::Desktop::kde).first().program,
        QStringLiteral("systemsettings"));
    EXPECT_EQ(
        LinuxDesktopSettings::shortcutSettingsCommands(LinuxDesktopSettings::Desktop::gnome).first().program,
        QStringLiteral("gnome-control-center"));
}

} // namespace

} // namespace quillo
