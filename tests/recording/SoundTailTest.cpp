// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a recording with the microphone of a PipeWire server that hears a steady tone: the tone lasts to
// the picture's end, so the last words before Stop (or before quitting) are in the movie. CTest runs this
// against a server that hands sound over at once and against one that hands it over in large blocks, as busy
// desktops do (their pulse server still holds the last few hundred milliseconds when Stop is pressed).
#include "platform/linux/PulseAudioSource.h"
#include "recording/MovieSound.h"
#include "recording/Recorder.h"
#include "recording/RecordingFixture.h"
#include "support/FakeDisplayCatalog.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

#include <csignal>
#include <thread>

namespace quillo::test {
namespace {

using namespace std::chrono_literals;

// Where each track of the movie ends, in seconds, as ffprobe reads them: video then audio.
std::pair<double, double> trackEnds(const QString &movie)
{
    QProcess probe;
    probe.start(QStringLiteral(QUILLO_FFPROBE),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type,start_time,duration"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), movie});
    EXPECT_TRUE(probe.waitForFinished(30000));
    double video = -1;
    double audio = -1;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 3)
            continue;
        const double end = fields[1].toDouble() + fields[2].toDouble();
        (fields[0] == "video" ? video : audio) = end;
    }
    return {video, audio};
}

class SoundTailTest : public RecordingFixture
{
protected:
    SoundTailTest()
    {
        prefs.recording().setRecordCountdown(false);
        prefs.recording().setRecordMicrophone(true);
        prefs.recording().setRecordSystemAudio(false);
        DisplayInfo info;
        info.id = 1;
        info.frame = QRectF(0, 0, 320, 240);
        info.scale = 1;
        info.name = QStringLiteral("L");
        displays.list = {info};
    }

    std::unique_ptr<Recorder> makeRecorder()
    {
        return std::make_unique<Recorder>(Recorder::Needs{.prefs = prefs.recording(),
                                                          .capturePrefs = prefs.capture(),
                                                          .displays = displays,
                                                          .frames = frames,
                                                          .audio = &audio,
                                                          .countdown = countdown,
                                                          .notices = notices,
                                                          .delivery = delivery,
                                                          .mediaFolder = mediaFolder(),
                                                          .parts = {}});
    }

    // The movie of a recording of two seconds ended by Stop or by quitting the program.
    QString record(bool quit)
    {
        std::unique_ptr<Recorder> recorder = makeRecorder();
        QSignalSpy finished(recorder.get(), &Recorder::finished);
        recorder->startRecording(1, QRectF(0, 0, 320, 240), false);
        if (!waitUntil([&] { return recorder->isRecording(); }, 20000)) {
            ADD_FAILURE() << "the recording never ran";
            return {};
        }
        EXPECT_TRUE(notices.toasts.isEmpty()) << notices.toasts.join(", ").toStdString();

        // A picture that changes 30 times a second, as the screen of someone talking over a demo.
        QImage image(320, 240, QImage::Format_RGB32);
        int shown = 0;
        const auto showNext = [&] {
            image.fill(QColor::fromHsv(++shown * 7 % 360, 200, 200));
            frames.last->push(image, HostClock::now());
        };
        for (const auto end = HostClock::now() + 2s; HostClock::now() < end;) {
            showNext();
            waitUntil([] { return false; }, 33);
        }
        showNext();
        if (quit) {
            recorder.reset();
            const QFileInfoList saved =
                QDir(exportFolder()).entryInfoList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Time);
            EXPECT_EQ(saved.size(), 1) << "the recording is saved at the quit";
            return saved.isEmpty() ? QString() : saved.first().filePath();
        }
        recorder->stopRecording();
        if (!waitUntil([&] { return finished.count() == 1; }, 20000) || quickAccess.shown.isEmpty()) {
            ADD_FAILURE() << "the recording was never delivered";
            return {};
        }
        return quickAccess.shown.last()->videoURL()->toLocalFile();
    }

    FakeDisplayCatalog displays;
    FakeFrameStreamBackend frames;
    PulseAudioBackend audio;
    FakeCountdown countdown;
};

TEST_F(SoundTailTest, TheSoundHeardUntilTheEndReachesThePicturesEnd)
{
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "the program quit while recording" : "Stop pressed");
        QDir(exportFolder()).removeRecursively();
        const QString movie = record(quit);
        ASSERT_FALSE(movie.isEmpty());

        const auto [video, audioEnd] = trackEnds(movie);
        const double heard = soundEnd(readMovieSound(movie), 0.1f);
        std::printf("%s: picture ends at %.3f s, sound track at %.3f s, tone heard until %.3f s\n",
                    quit ? "quit" : "stop", video, audioEnd, heard);
        ASSERT_GT(video, 1.5);
        ASSERT_GT(audioEnd, 0) << "a sound track";
        EXPECT_NEAR(audioEnd, video, 0.05);
        EXPECT_NEAR(heard, video, 0.05) << "the tone heard just before the end is in the movie";
    }
}

// A sound server that stops answering mid-recording (hung, or its source out of buffers) leaves the read of
// sound blocked: Stop still delivers the movie, with the picture whole, and the program does not wait on it.
TEST_F(SoundTailTest, AServerThatStopsAnsweringDoesNotHoldTheMovieBack)
{
    const pid_t server = pid_t(qEnvironmentVariableIntValue("PRIVATE_PIPEWIRE_PID"));
    ASSERT_GT(server, 0) << "run under with-private-pipewire.sh";
    std::unique_ptr<Recorder> recorder = makeRecorder();
    QSignalSpy finished(recorder.get(), &Recorder::finished);
    recorder->startRecording(1, QRectF(0, 0, 320, 240), false);
    ASSERT_TRUE(waitUntil([&] { return recorder->isRecording(); }, 20000));
    QImage image(320, 240, QImage::Format_RGB32);
    for (int shown = 0; shown < 45; ++shown) {
        image.fill(QColor::fromHsv(shown * 7 % 360, 200, 200));
        frames.last->push(image, HostClock::now());
        waitUntil([] { return false; }, 33);
    }
    ::kill(server, SIGSTOP);
    recorder->stopRecording();
    const bool delivered = waitUntil([&] { return finished.count() == 1; }, 15000);
    ::kill(server, SIGCONT);
    ASSERT_TRUE(delivered) << "the movie waited on the silent server";
    ASSERT_FALSE(quickAccess.shown.isEmpty());
    const auto [video, audioEnd] = trackEnds(quickAccess.shown.last()->videoURL()->toLocalFile());
    EXPECT_GT(video, 1.2) << "the picture is whole";
    recorder.reset();
}

} // namespace
} // namespace quillo::test
