// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings as a user makes them: the program in the tray, its record key, a drag, the countdown, some
// activity, the key again to stop; the movie read back from the export folder with ffprobe, and found again
// in the video editor when the after-recording setting asks for it.
#include "app/EndToEndSession.h"
#include "app/WholeMovie.h"
#include "media/MediaProbe.h"

#include <QThread>

#include <algorithm>

#include <csignal>

namespace {

using namespace quillo::test;
using RecordingEndToEndTest = EndToEndTest;

QJsonObject recordingSettings(QJsonObject settings)
{
    settings.insert(QStringLiteral("shortcut_recordScreen"), QStringLiteral("Ctrl+Shift+8"));
    settings.insert(QStringLiteral("shortcut_recordGIF"), QStringLiteral("Ctrl+Shift+9"));
    settings.insert(QStringLiteral("shortcut_pauseRecording"), QStringLiteral("Ctrl+Shift+0"));
    settings.insert(QStringLiteral("namePattern"), QStringLiteral("Movie"));
    return settings;
}

QStringList exportedOf(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

// Moves the pointer about for the time given, as a user working while being recorded.
void beBusy(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    int step = 0;
    while (timer.elapsed() < milliseconds) {
        const int x = 300 + (step * 37) % 700;
        const int y = 250 + (step * 53) % 500;
        xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
        ++step;
        QThread::msleep(50);
    }
}

// The record key, a drag of 800 x 600, then waits for the countdown to end (the recording is running).
void startRecording(const QString &key)
{
    xdotool({QStringLiteral("key"), key});
    ASSERT_TRUE(overlayHoldsInput());
    // A pointer that jumps to where it presses reads as a touch (which asks to confirm the area): the hand
    // comes to rest first.
    for (int step = 0; step <= 10; ++step) {
        xdotool(
            {QStringLiteral("mousemove"), QString::number(100 + step * 10), QString::number(100 + step * 5)});
        QThread::msleep(20);
    }
    QThread::msleep(400);
    drag(QPoint(200, 150), QPoint(1000, 750));
    // The countdown disc shows and goes; the recording begins as it goes.
    const auto disc = [](const QRect &r) { return r.width() == r.height() && r.width() >= 160; };
    EXPECT_TRUE(waitForSettledWindow("hud", disc)) << "no countdown";
    EXPECT_TRUE(waitUntil([&] { return std::ranges::none_of(visibleWindows("hud"), disc); }, 6000));
}

TEST_F(RecordingEndToEndTest, RecordScreenGivesAMovieOfTheAreaWithoutThePause)
{
    writeSettings(recordingSettings(capturingSettings()));
    ASSERT_TRUE(startInTray());
    startRecording(QStringLiteral("ctrl+shift+8"));
    beBusy(3000);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+0")});
    QThread::msleep(2000);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+0")});
    beBusy(2000);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+8")});

    const QString movie = waitForWholeMovie(exportFolder(), QStringLiteral("*.mp4"), 20000);
    ASSERT_FALSE(movie.isEmpty()) << "no movie was saved";
    EXPECT_TRUE(movie.endsWith(QStringLiteral("Movie.mp4"))) << movie.toStdString();
    const ProbedMovie probed = MediaProbe::probe(movie);
    ASSERT_TRUE(probed.readable);
    ASSERT_FALSE(probed.streams.empty());
    EXPECT_EQ(probed.streams[0].width, 800);
    EXPECT_EQ(probed.streams[0].height, 600);
    EXPECT_NEAR(probed.duration, 5.0, 0.6) << "5 s of recording; the 2 s pause is left out";
    // The Quick Access card.
    EXPECT_TRUE(
        waitForSettledWindow(anyRole, [](const QRect &r) { return r.width() >= 150 && r.width() < 400; }));
    saveScreenshot(QStringLiteral("recording-quick-access.png"));
}

TEST_F(RecordingEndToEndTest, RecordGifGivesAGif)
{
    writeSettings(recordingSettings(capturingSettings()));
    ASSERT_TRUE(startInTray());
    startRecording(QStringLiteral("ctrl+shift+9"));
    beBusy(2000);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+9")});
    ASSERT_TRUE(
        waitUntil([&] { return !exportedOf(exportFolder(), QStringLiteral("*.gif")).isEmpty(); }, 30000));
    EXPECT_TRUE(exportedOf(exportFolder(), QStringLiteral("*.mp4")).isEmpty());
}

TEST_F(RecordingEndToEndTest, ARecordingKilledMidWayIsDeliveredAtTheNextStart)
{
    writeSettings(recordingSettings(capturingSettings()));
    ASSERT_TRUE(startInTray());
    startRecording(QStringLiteral("ctrl+shift+8"));
    beBusy(3000);
    ::kill(pid_t(m_quillo.processId()), SIGKILL);
    ASSERT_TRUE(m_quillo.waitForFinished());
    EXPECT_TRUE(exportedOf(exportFolder(), QStringLiteral("*.mp4")).isEmpty());

    ASSERT_TRUE(startInTray());
    const QString movie = waitForWholeMovie(exportFolder(), QStringLiteral("*.mp4"), 20000);
    ASSERT_FALSE(movie.isEmpty()) << "no movie was saved";
    const ProbedMovie probed = MediaProbe::probe(movie);
    ASSERT_TRUE(probed.readable);
    EXPECT_GT(probed.duration, 1.0);
}

TEST_F(RecordingEndToEndTest, ADamagedLeftoverIsSetAsideWithoutHoldingUpTheStart)
{
    // A leftover whose box sizes lead the walk back and forth, beside the marker of its dead writer.
    const QString media = m_root.filePath(QStringLiteral("cache/quillo/media"));
    ASSERT_TRUE(QDir().mkpath(media));
    QFile::setPermissions(media, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString leftover = media + QStringLiteral("/Recording.mp4");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLO_MEDIA_FIXTURES "/leftover-backward-box.mp4"), leftover));
    QFile(leftover + QStringLiteral(".writing")).open(QIODevice::WriteOnly);

    ASSERT_TRUE(startInTray()) << "no tray icon: the start is held up";
    // The interface answers: a second start hands over and ends.
    QProcess second;
    startQuillo(second, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    const QString setAside = media + QStringLiteral("/unrecovered/Recording.mp4");
    // The name is taken as an empty file before the leftover is moved over it, and the marker goes last.
    const auto setAsideWhole = [&] {
        return QFileInfo(setAside).size() == 40 && !QFile::exists(leftover + QStringLiteral(".writing"));
    };
    waitUntil(setAsideWhole, 10000);
    ASSERT_TRUE(QFile::exists(setAside));
    EXPECT_EQ(QFileInfo(setAside).size(), 40);
    EXPECT_FALSE(QFile::exists(leftover + QStringLiteral(".writing")));
    EXPECT_TRUE(waitForSettledWindow("hud", [](const QRect &r) { return r.width() >= 200; }))
        << "no message about the leftover";
    saveScreenshot(QStringLiteral("recording-unrecovered.png"));
}

// With "open video editor" on, the delivery opens the saved movie in the video editor after the Quick Access
// card; off, the card alone.
struct AfterRecordingCase
{
    const char *name;
    bool openEditor;
};

class RecordingThenEditorTest : public EndToEndTest, public ::testing::WithParamInterface<AfterRecordingCase>
{
protected:
    static QString titleOf(const OurWindow &window)
    {
        return QString::fromUtf8(server().property(window.id, "_NET_WM_NAME").value_or(QByteArray()));
    }
};

TEST_P(RecordingThenEditorTest, TheEditorShowsTheSavedMovieOnlyWhenAsked)
{
    QJsonObject settings = recordingSettings(capturingSettings());
    settings.insert(QStringLiteral("recAfterEditor"), GetParam().openEditor);
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    startRecording(QStringLiteral("ctrl+shift+8"));
    beBusy(2000);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+8")});

    const QString saved = waitForWholeMovie(exportFolder(), QStringLiteral("*.mp4"), 20000);
    ASSERT_FALSE(saved.isEmpty()) << "no movie was saved";
    const QString movie = QFileInfo(saved).fileName();
    EXPECT_TRUE(waitForSettledWindow(anyRole, [](const QRect &r) {
        return r.width() >= 150 && r.width() < 400;
    })) << "no Quick Access card";
    const auto showsMovie = [&](const OurWindow &window) { return titleOf(window) == movie; };
    if (!GetParam().openEditor) {
        // The editor would have come with the card; a few seconds more for a busy window manager.
        EXPECT_FALSE(waitForOurWindow("other", showsMovie, 3000)) << "an editor opened unasked";
        return;
    }
    const std::optional<OurWindow> editor = waitForOurWindow("other", showsMovie, 20000);
    ASSERT_TRUE(editor) << "no video editor showing " << movie.toStdString();
    EXPECT_GE(editor->rect.width(), 500);
    EXPECT_GE(editor->rect.height(), 380);
    EXPECT_TRUE(waitForDrawn(editor->rect));
    saveScreenshot(QStringLiteral("recording-video-editor.png"));
}

INSTANTIATE_TEST_SUITE_P(AfterRecording, RecordingThenEditorTest,
                         ::testing::Values(AfterRecordingCase{"editorOn", true},
                                           AfterRecordingCase{"editorOff", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
