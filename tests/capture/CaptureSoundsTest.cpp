// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureSounds.h"
#include "core/CapturePreferences.h"
#include "core/DefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// Records what would have been played; files whose name contains "broken" do not load.
class FakeSoundPlayer final : public SoundPlayer
{
public:
    QStringList calls;

    std::optional<SoundId> load(const QString &path) override
    {
        calls.append(QStringLiteral("load ") + QFileInfo(path).fileName());
        if (path.contains(QLatin1String("broken")))
            return std::nullopt;
        m_paths.append(QFileInfo(path).fileName());
        return SoundId(m_paths.size());
    }
    void stop(SoundId sound) override { calls.append(QStringLiteral("stop ") + m_paths.value(sound - 1)); }
    void play(SoundId sound) override { calls.append(QStringLiteral("play ") + m_paths.value(sound - 1)); }
    void playAlert() override { calls.append(QStringLiteral("alert")); }

private:
    QStringList m_paths;
};

class CaptureSoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_store = std::make_unique<DefaultsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        m_preferences = std::make_unique<CapturePreferences>(*m_store);
        m_theme = m_folder.filePath(QStringLiteral("theme"));
        m_ours = m_folder.filePath(QStringLiteral("ours"));
        install(m_theme, QStringLiteral("sounds/freedesktop/stereo/screen-capture.oga"));
        install(m_theme, QStringLiteral("sounds/freedesktop/stereo/message.oga"));
        install(m_ours, QStringLiteral("quillo/sounds/pop.wav"));
        m_sounds = std::make_unique<CaptureSounds>(m_player, *m_preferences, QStringList{m_theme, m_ours});
    }
    static void install(const QString &dir, const QString &relative)
    {
        const QString path = QDir(dir).absoluteFilePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_folder;
    std::unique_ptr<DefaultsStore> m_store;
    std::unique_ptr<CapturePreferences> m_preferences;
    QString m_theme, m_ours;
    FakeSoundPlayer m_player;
    std::unique_ptr<CaptureSounds> m_sounds;
};

TEST_F(CaptureSoundsTest, ASoundIsLoadedOnceAndRestartedOnReplay)
{
    m_preferences->setPlaySounds(true);
    m_preferences->setShutterSound(ShutterSound::classic);
    m_sounds->playShutterSound();
    m_sounds->playShutterSound();
    EXPECT_EQ(m_player.calls,
              QStringList({"load screen-capture.oga", "stop screen-capture.oga", "play screen-capture.oga",
                           "stop screen-capture.oga", "play screen-capture.oga"}));
}

TEST_F(CaptureSoundsTest, SettingsDecideWhetherTheShutterSounds)
{
    struct Row
    {
        const char *name;
        bool playSounds;
        ShutterSound sound;
        QStringList calls;
    };
    const Row rows[] = {
        {"sounds off", false, ShutterSound::classic, {}},
        {"none picked", true, ShutterSound::none, {}},
        {"soft click while sounds are off", false, ShutterSound::softClick, {}},
        {"pop prefers our own file",
         true,
         ShutterSound::pop,
         {"load pop.wav", "stop pop.wav", "play pop.wav"}},
        {"soft click with no file installed sounds the alert", true, ShutterSound::softClick, {"alert"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_player.calls.clear();
        m_preferences->setPlaySounds(row.playSounds);
        m_preferences->setShutterSound(row.sound);
        m_sounds->playShutterSound();
        EXPECT_EQ(m_player.calls, row.calls);
    }
}

TEST_F(CaptureSoundsTest, DirectPlaysIgnoreTheSwitchAndRetryFailures)
{
    m_preferences->setPlaySounds(false);
    m_sounds->playSound(QStringLiteral("/x/record-start.oga"));
    EXPECT_EQ(m_player.calls,
              QStringList({"load record-start.oga", "stop record-start.oga", "play record-start.oga"}));

    m_player.calls.clear();
    m_sounds->playSound(QStringLiteral("/x/broken.oga"));
    m_sounds->playSound(QStringLiteral("/x/broken.oga"));
    EXPECT_EQ(m_player.calls, QStringList({"load broken.oga", "alert", "load broken.oga", "alert"}));
}

TEST_F(CaptureSoundsTest, ShutterFilesComeFromTheThemeThenOurOwn)
{
    EXPECT_EQ(m_sounds->shutterFile(ShutterSound::classic),
              QDir(m_theme).absoluteFilePath(QStringLiteral("sounds/freedesktop/stereo/screen-capture.oga")));
    EXPECT_EQ(m_sounds->shutterFile(ShutterSound::pop),
              QDir(m_ours).absoluteFilePath(QStringLiteral("quillo/sounds/pop.wav")));
    EXPECT_TRUE(m_sounds->shutterFile(ShutterSound::softClick).isEmpty());
    EXPECT_TRUE(m_sounds->shutterFile(ShutterSound::none).isEmpty());
}

// The alert stands in for the X bell, which most desktops mute: it must sound with the switch off too.
TEST_F(CaptureSoundsTest, AlertPrefersTheThemesErrorSoundThenOurOwn)
{
    struct Row
    {
        const char *name;
        QStringList themeFiles;
        QStringList ourFiles;
        QStringList calls;
    };
    const QString stereo = QStringLiteral("sounds/freedesktop/stereo/");
    const QString ours = QStringLiteral("quillo/sounds/alert.wav");
    const Row rows[] = {
        {"theme error sound first",
         {stereo + "dialog-error.oga", stereo + "bell.oga"},
         {ours},
         {"load dialog-error.oga", "stop dialog-error.oga", "play dialog-error.oga"}},
        {"theme bell without an error sound",
         {stereo + "bell.oga"},
         {ours},
         {"load bell.oga", "stop bell.oga", "play bell.oga"}},
        {"our own when the theme has neither",
         {},
         {ours},
         {"load alert.wav", "stop alert.wav", "play alert.wav"}},
        {"the desktop's alert when nothing is installed", {}, {}, {"alert"}},
    };
    m_preferences->setPlaySounds(false);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dirs;
        const QString theme = dirs.filePath(QStringLiteral("theme"));
        const QString ourDir = dirs.filePath(QStringLiteral("ours"));
        for (const QString &file : row.themeFiles)
            install(theme, file);
        for (const QString &file : row.ourFiles)
            install(ourDir, file);
        CaptureSounds sounds(m_player, *m_preferences, {theme, ourDir});
        m_player.calls.clear();
        sounds.playAlert();
        EXPECT_EQ(m_player.calls, row.calls);
    }
}

} // namespace
} // namespace quillo
