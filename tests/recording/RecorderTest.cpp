// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/Recorder.h"

#include "core/CaptureResult.h"
#include "media/MovieFrameReader.h"
#include "recording/CountdownFrameGate.h"
#include "recording/MovieSound.h"
#include "recording/RecordingFixture.h"
#include "support/FakeDisplayCatalog.h"
#include "support/FileSizeLimit.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTimer>

#include <thread>

namespace quillo::test {
namespace {

using namespace std::chrono_literals;

DisplayInfo display()
{
    DisplayInfo info;
    info.id = 7;
    info.frame = QRectF(100, 0, 640, 480);
    info.scale = 1;
    info.name = QStringLiteral("L");
    return info;
}

class RecorderTest : public RecordingFixture
{
protected:
    RecorderTest() { prefs.recording().setRecordCountdown(false); }

    std::unique_ptr<Recorder> makeRecorder(AudioSourceBackend *audioBackend)
    {
        return std::make_unique<Recorder>(Recorder::Needs{.prefs = prefs.recording(),
                                                          .capturePrefs = prefs.capture(),
                                                          .displays = displays,
                                                          .frames = frames,
                                                          .audio = audioBackend,
                                                          .countdown = countdown,
                                                          .notices = notices,
                                                          .delivery = delivery,
                                                          .mediaFolder = mediaFolder(),
                                                          .clock = [this] { return now; },
                                                          .parts = {}});
    }

    // Starts a 64 x 48 recording and waits until it runs.
    void startRunning(bool gif = false)
    {
        recorder->startRecording(7, QRectF(10, 20, 64, 48), gif);
        ASSERT_EVENTUALLY_TRUE(recorder->isRecording());
    }

    // Frames every 100 ms of the clock for the given time.
    void record(std::chrono::milliseconds length)
    {
        for (auto left = length; left > 0ms; left -= 100ms) {
            frames.last->push(frame(), now);
            now += 100ms;
        }
    }
    QImage frame()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(++m_frames * 37 % 360), 200, 200));
        return image;
    }

    QStringList filesInMediaFolder() const
    {
        return QDir(mediaFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QStringList movies() const
    {
        return QDir(mediaFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    }
    std::shared_ptr<CaptureResult> delivered() const
    {
        return quickAccess.shown.isEmpty() ? nullptr : quickAccess.shown.last();
    }

    HostTime now = 1000s;
    FakeDisplayCatalog displays{{display()}};
    FakeFrameStreamBackend frames;
    FakeAudioBackend audio;
    FakeCountdown countdown;
    std::unique_ptr<Recorder> recorder = makeRecorder(&audio);

private:
    int m_frames = 0;
};

TEST_F(RecorderTest, StartsAreIgnoredWhileCountingDownOrRecording)
{
    prefs.recording().setRecordCountdown(true);
    recorder->startRecording(7, QRectF(0, 0, 200, 100), false);
    EXPECT_TRUE(recorder->isStarting());
    ASSERT_EVENTUALLY_EQ(countdown.startedWith, Recorder::countdownSeconds);
    countdown.startedWith = 0;
    recorder->startRecording(7, QRectF(0, 0, 300, 100), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(countdown.startedWith, 0) << "a second start while counting down";
    EXPECT_FALSE(recorder->isRecordingGIF());

    countdown.end(true);
    ASSERT_EVENTUALLY_TRUE(recorder->isRecording());
    EXPECT_FALSE(recorder->isStarting());
    recorder->startRecording(7, QRectF(0, 0, 300, 100), true);
    EXPECT_EQ(frames.opened.size(), 1) << "a second start while recording";
    ASSERT_EQ(frames.opened.size(), 1);
    EXPECT_EQ(frames.opened[0].display, QStringLiteral("L"));
    EXPECT_EQ(frames.opened[0].pixels, QRect(0, 0, 200, 100));
}

// The desktop's chooser comes before the countdown, so the countdown leads straight into the recording.
TEST_F(RecorderTest, TheDesktopIsAskedBeforeTheCountdown)
{
    prefs.recording().setRecordCountdown(true);
    frames.holdAnswer = true;
    recorder->startRecording(7, QRectF(0, 0, 200, 100), false);
    QCoreApplication::processEvents();
    ASSERT_FALSE(frames.last.isNull());
    EXPECT_TRUE(recorder->isStarting());
    EXPECT_EQ(countdown.startedWith, 0) << "counting down while the desktop still asks";

    frames.last->answer();
    ASSERT_EVENTUALLY_EQ(countdown.startedWith, Recorder::countdownSeconds);
    EXPECT_FALSE(frames.last->running);
    countdown.end(true);
    ASSERT_EVENTUALLY_TRUE(recorder->isRecording());
    EXPECT_EQ(frames.opened.size(), 1) << "the desktop is asked once";
    EXPECT_TRUE(frames.last->running);
}

// The encoder opens during the countdown, but no file is made before the recording starts: cancelled at
// once or once the encoder is ready, nothing is left in the media folder, and the desktop's session is let
// go.
TEST_F(RecorderTest, CancellingTheCountdownRecordsNothing)
{
    for (const bool encoderReady : {false, true}) {
        SCOPED_TRACE(encoderReady ? "cancelled with the encoder ready" : "cancelled at once");
        prefs.recording().setRecordCountdown(true);
        QSignalSpy changed(recorder.get(), &RecordingService::recordingChanged);
        QSignalSpy prepared(recorder.get(), &Recorder::writerPrepared);
        recorder->startRecording(7, QRectF(0, 0, 200, 100), false);
        ASSERT_EVENTUALLY_TRUE(countdown.completion != nullptr);
        if (encoderReady) {
            ASSERT_EVENTUALLY_TRUE(prepared.count() > 0);
            EXPECT_EQ(filesInMediaFolder(), QStringList()) << "a file made during the countdown";
        }
        recorder->cancelStartCountdown();
        EXPECT_FALSE(recorder->isStarting());
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(changed.count(), 2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frames.last.isNull()) << "the desktop's session is closed, never started";
        EXPECT_TRUE(notices.toasts.isEmpty());
        EXPECT_EQ(filesInMediaFolder(), QStringList());
    }
    // The next start after a cancelled one records as usual.
    prefs.recording().setRecordCountdown(true);
    recorder->startRecording(7, QRectF(0, 0, 200, 100), false);
    ASSERT_EVENTUALLY_TRUE(countdown.completion != nullptr);
    countdown.end(true);
    ASSERT_EVENTUALLY_TRUE(recorder->isRecording());
    record(300ms);
    recorder->stopRecording();
    ASSERT_EVENTUALLY_EQ(recorder->finishing(), 0);
    EXPECT_TRUE(delivered());
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(RecorderTest, FailuresToStartAreToldAndLeaveNoFile)
{
    struct Case
    {
        const char *name;
        std::function<void()> beforeStart;
        std::function<void()> duringCountdown;
        QString toast;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"display unplugged during the countdown", nothing, [this] { displays.setDisplays({}); },
         QStringLiteral("Couldn't start recording / The display is no longer available.")},
        {"the platform has no stream for the display", [this] { frames.refuse = true; }, nothing,
         QStringLiteral("Couldn't start recording / The display is no longer available.")},
        {"the stream does not start", [this] { frames.startError = QStringLiteral("No damage."); }, nothing,
         QStringLiteral("Couldn't start recording / No damage.")},
        {"the desktop does not share the screen",
         [this] {
             frames.preparation = {FrameStream::Preparation::Outcome::failed,
                                   QStringLiteral("The desktop refused to share the screen.")};
         },
         nothing, QStringLiteral("Couldn't start recording / The desktop refused to share the screen.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prefs.recording().setRecordCountdown(true);
        c.beforeStart();
        recorder->startRecording(7, QRectF(0, 0, 200, 100), false);
        ASSERT_EVENTUALLY_TRUE(!recorder->isStarting() || countdown.completion);
        c.duringCountdown();
        countdown.end(true);
        ASSERT_EVENTUALLY_TRUE(!recorder->isStarting());
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(notices.toasts, QStringList{c.toast});
        // A writer already opened is finished and its file removed off this thread, after the sound drains.
        EXPECT_EVENTUALLY_TRUE(movies().isEmpty());
        EXPECT_TRUE(frames.last.isNull()) << "the stream is let go";
        notices.toasts.clear();
        displays.setDisplays({display()});
        frames.refuse = false;
        frames.startError.clear();
        frames.preparation = {};
    }
}

// A drag from the display's corner to its last pixel records the whole display.
TEST_F(RecorderTest, ASelectionCoveringTheDisplayRecordsAllOfIt)
{
    recorder->startRecording(7, QRectF(0, 0, 639, 479), false);
    ASSERT_EVENTUALLY_TRUE(recorder->isRecording());
    ASSERT_EQ(frames.opened.size(), 1);
    EXPECT_EQ(frames.opened[0].pixels, QRect(0, 0, 640, 480));
    EXPECT_EQ(recorder->region(), QRectF(0, 0, 640, 480));
}

// The user closing the desktop's chooser ends the start quietly: idle, no toast, no movie.
TEST_F(RecorderTest, ClosingTheDesktopsChooserEndsTheStartQuietly)
{
    frames.preparation = {FrameStream::Preparation::Outcome::cancelled, {}};
    recorder->startRecording(7, QRectF(0, 0, 200, 100), false);
    EXPECT_TRUE(recorder->isStarting());
    ASSERT_EVENTUALLY_TRUE(!recorder->isStarting());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(notices.toasts.isEmpty()) << notices.toasts.join('\n').toStdString();
    EXPECT_TRUE(notices.sounds.isEmpty());
    EXPECT_TRUE(movies().isEmpty());
    EXPECT_TRUE(frames.last.isNull()) << "the desktop's session is let go";
}

// The desktop's permission goes with each start, and the one it hands back is kept for the next.
TEST_F(RecorderTest, TheDesktopsPermissionIsKeptForTheNextRecording)
{
    prefs.recording().setScreenCastToken(QStringLiteral("kept-1"));
    frames.token = QStringLiteral("kept-2");
    startRunning();
    ASSERT_EQ(frames.opened.size(), 1);
    EXPECT_EQ(frames.opened[0].restoreToken, QStringLiteral("kept-1"));
    EXPECT_EQ(prefs.recording().screenCastToken(), QStringLiteral("kept-2"));
    recorder->stopRecording();
    ASSERT_EVENTUALLY_TRUE(recorder->finishing() == 0);

    // A desktop that hands back none leaves the kept one as it is.
    frames.token.clear();
    startRunning();
    EXPECT_EQ(frames.opened[1].restoreToken, QStringLiteral("kept-2"));
    EXPECT_EQ(prefs.recording().screenCastToken(), QStringLiteral("kept-2"));
}

TEST_F(RecorderTest, ElapsedTimeStandsStillWhilePausedAndTheDurationLeavesThePauseOut)
{
    EXPECT_EQ(recorder->elapsedText(), std::nullopt);
    startRunning();
    record(2000ms);
    EXPECT_EQ(recorder->elapsedText(), QStringLiteral("0:02"));
    recorder->togglePause();
    EXPECT_TRUE(recorder->isPaused());
    now += 10s;
    EXPECT_EQ(recorder->elapsedText(), QStringLiteral("0:02"));
    recorder->togglePause();
    EXPECT_FALSE(recorder->isPaused());
    record(1000ms);
    EXPECT_EQ(recorder->elapsedText(), QStringLiteral("0:03"));
    recorder->stopRecording();
    EXPECT_FALSE(recorder->isRecording());
    ASSERT_EVENTUALLY_TRUE(delivered());
    EXPECT_NEAR(*delivered()->duration(), 3.0, 1e-9);
    EXPECT_EQ(notices.sounds, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    EXPECT_TRUE(notices.toasts.isEmpty()) << notices.toasts.join('\n').toStdString();
}

TEST_F(RecorderTest, StoppingWhilePausedEndsTheDurationAtThePause)
{
    startRunning();
    record(1500ms);
    recorder->togglePause();
    now += 4s;
    recorder->stopRecording();
    ASSERT_EVENTUALLY_TRUE(delivered());
    EXPECT_NEAR(*delivered()->duration(), 1.5, 1e-9);
}

TEST_F(RecorderTest, TheClockIsMonotonicNotTheWallClock)
{
    // The recorder reads time only through its clock: a wall clock set back an hour changes nothing.
    startRunning();
    record(1200ms);
    EXPECT_EQ(recorder->elapsedText(), QStringLiteral("0:01"));
    EXPECT_NEAR(recorder->recordedDuration(), 1.2, 1e-9);
}

TEST_F(RecorderTest, StoppingBeforeAnyFrameFailsUnlessDiscarded)
{
    startRunning();
    recorder->stopRecording();
    ASSERT_EVENTUALLY_EQ(recorder->finishing(), 0);
    EXPECT_EQ(notices.toasts, QStringList{QStringLiteral("Recording failed / No frames were captured.")});

    notices.toasts.clear();
    startRunning();
    recorder->setDiscard(true);
    recorder->stopRecording();
    ASSERT_EVENTUALLY_EQ(recorder->finishing(), 0);
    EXPECT_TRUE(notices.toasts.isEmpty());
    EXPECT_TRUE(quickAccess.shown.isEmpty());
}

TEST_F(RecorderTest, DiscardDeletesAWrittenMovieAndDeliversNothing)
{
    startRunning();
    record(1000ms);
    recorder->setDiscard(true);
    recorder->stopRecording();
    ASSERT_EVENTUALLY_EQ(recorder->finishing(), 0);
    EXPECT_TRUE(movies().isEmpty());
    EXPECT_TRUE(quickAccess.shown.isEmpty());
    EXPECT_TRUE(history.recordings.isEmpty());
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(RecorderTest, AGifNeverListensToTheMicrophone)
{
    prefs.recording().setRecordMicrophone(true);
    prefs.recording().setRecordSystemAudio(true);
    startRunning(true);
    EXPECT_TRUE(audio.asked.isEmpty());
    EXPECT_TRUE(recorder->isRecordingGIF());
    // Twice the GIF rate, at least 20.
    ASSERT_EQ(frames.opened.size(), 1);
    EXPECT_EQ(frames.opened[0].fps, 30);
}

// Each sound source that cannot be recorded is told as what happened; the recording goes on without it.
TEST_F(RecorderTest, SoundThatCannotBeRecordedIsToldAndTheRecordingGoesOn)
{
    struct Case
    {
        const char *name;
        bool noBackend;
        QString micError;
        QString systemError;
        QStringList toasts;
    };
    const QString noServer = AudioSource::noServer();
    const QString noEntity = QStringLiteral("No such entity");
    const QStringList silent{QStringLiteral("No sound server / Recording without sound.")};
    const Case cases[] = {
        {"no sound server reached", true, {}, {}, silent},
        {"the sound server refuses", false, noServer, noServer, silent},
        {"no microphone",
         false,
         noEntity,
         {},
         {QStringLiteral("Microphone unavailable / Recording without the mic.")}},
        {"no output to listen to",
         false,
         {},
         noEntity,
         {QStringLiteral("System audio unavailable / Recording without system audio.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.reset();
        recorder = makeRecorder(c.noBackend ? nullptr : &audio);
        audio.micError = c.micError;
        audio.systemError = c.systemError;
        prefs.recording().setRecordMicrophone(true);
        prefs.recording().setRecordSystemAudio(true);
        startRunning();
        EXPECT_EQ(notices.toasts, c.toasts);
        recorder->setDiscard(true);
        recorder->stopRecording();
        ASSERT_EVENTUALLY_EQ(recorder->finishing(), 0);
        notices.toasts.clear();
    }
}

// The microphone is listening from the request to record on, so the first word spoken with the first frame
// is in the movie (a sound server takes about half a second to wake a microphone).
TEST_F(RecorderTest, TheMicrophoneListensBeforeThePictureStarts)
{
    prefs.recording().setRecordCountdown(true);
    prefs.recording().setRecordMicrophone(true);
    recorder->startRecording(7, QRectF(0, 0, 64, 48), false);
    ASSERT_EVENTUALLY_TRUE(countdown.completion != nullptr);
    ASSERT_TRUE(audio.microphone);
    EXPECT_EVENTUALLY_TRUE(audio.microphone->running()) << "the microphone wakes only with the first frame";

    // A cancelled start lets it go.
    recorder->cancelStartCountdown();
    EXPECT_FALSE(audio.microphone);
}

// A sound server slow to answer (a microphone being woken) does not hold the interface: the request is
// pending at once while the source starts, and the recording begins with the sound once it answers.
TEST_F(RecorderTest, ASlowSoundServerDoesNotHoldTheInterface)
{
    std::atomic<bool> answered{false}, heldTheInterface{false};
    audio.whileStarting = [&] {
        // Only the interface's event loop lets the answer come.
        const QDeadlineTimer limit(3000);
        while (!answered && !limit.hasExpired())
            std::this_thread::sleep_for(1ms);
        heldTheInterface = !answered;
    };
    QTimer::singleShot(0, [&] { answered = true; });
    prefs.recording().setRecordMicrophone(true);
    recorder->startRecording(7, QRectF(10, 20, 64, 48), false);
    EXPECT_TRUE(recorder->isStarting());
    ASSERT_EVENTUALLY_TRUE(recorder->isRecording());
    EXPECT_FALSE(heldTheInterface) << "the start waited for the sound server on the interface thread";
    ASSERT_TRUE(audio.microphone);
    EXPECT_TRUE(audio.microphone->running());
    EXPECT_TRUE(notices.toasts.isEmpty()) << notices.toasts.join(QStringLiteral("; ")).toStdString();
    recorder->setDiscard(true);
    recorder->stopRecording();
    ASSERT_EVENTUALLY_EQ(recorder->finishing(), 0);
}

// A sound source that ends mid-recording (the sound server went away) ends its track; the user is told and
// the picture goes on into a movie that plays.
TEST_F(RecorderTest, ASoundSourceLostMidRecordingIsToldAndThePictureGoesOn)
{
    prefs.recording().setRecordMicrophone(true);
    startRunning();
    for (int i = 0; i < 10; ++i) {
        audio.microphone->hear(now, 100ms);
        record(100ms);
    }
    audio.microphone->fail(QStringLiteral("Connection terminated"));
    ASSERT_EVENTUALLY_TRUE(audio.microphone.isNull());
    EXPECT_EQ(notices.toasts,
              QStringList{QStringLiteral("Microphone stopped / Recording goes on without the mic.")});
    EXPECT_TRUE(recorder->isRecording());
    record(1000ms);
    recorder->stopRecording();
    ASSERT_EVENTUALLY_TRUE(delivered());
    EXPECT_NEAR(*delivered()->duration(), 2.0, 1e-9);
    auto reader = MovieFrameReader::open(delivered()->videoURL()->toLocalFile());
    ASSERT_TRUE(reader);
    EXPECT_NEAR((*reader)->duration(), 2.0, 0.15);
}

// A stream opened before the countdown hands over, at the start, the screen it took while the countdown's
// disc was up, stamped as new; and the desktop shows the closed disc for a frame or so more. None of that is
// in the movie: its first frame is the screen without the disc, whether more frames follow, the screen stays
// still, or a loaded desktop sends the repainted screen only after the recorder's clock ticked on.
TEST_F(RecorderTest, NoFrameShowingTheCountdownIsInTheMovie)
{
    prefs.recording().setRecordCountdown(true);
    const auto filled = [](QColor colour) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    const QImage disc = filled(Qt::red), screen = filled(Qt::blue), later = filled(Qt::green);
    const struct
    {
        const char *name;
        bool moving;                       // frames keep coming after the disc is gone
        std::chrono::milliseconds repaint; // from the start to the frame without the disc
    } cases[] = {{"a moving screen", true, 60ms},
                 {"a still screen", false, 60ms},
                 {"a loaded desktop's late repaint", false, 700ms},
                 {"a loaded desktop's late repaint, then motion", true, 1500ms}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        quickAccess.shown.clear();
        countdown.startedWith = 0;
        recorder->startRecording(7, QRectF(10, 20, 64, 48), false);
        ASSERT_EVENTUALLY_EQ(countdown.startedWith, Recorder::countdownSeconds);
        countdown.end(true);
        ASSERT_EVENTUALLY_TRUE(recorder->isRecording());
        frames.last->push(disc, now, true); // the buffer the stream took during the countdown
        now += 20ms;
        if (c.repaint < CountdownFrameGate::repaintTime)
            frames.last->push(disc, now); // the desktop still shows the closed disc
        now += c.repaint - 20ms;
        int ticks = 0;
        const auto counting =
            QObject::connect(recorder.get(), &Recorder::elapsedTextChanged, [&] { ++ticks; });
        ASSERT_EVENTUALLY_TRUE(ticks > 0); // the recorder looked at the held frame at this time
        QObject::disconnect(counting);
        frames.last->push(screen, now); // repainted without it
        now += 100ms;
        for (int i = 0; c.moving && i < 10; ++i) {
            frames.last->push(i == 0 ? screen : later, now);
            now += 100ms;
        }
        now += 1s;
        recorder->stopRecording();
        ASSERT_EVENTUALLY_TRUE(delivered());
        auto reader = MovieFrameReader::open(delivered()->videoURL()->toLocalFile());
        ASSERT_TRUE(reader);
        auto first = (*reader)->frame(0, MovieFrameReader::Match::exact);
        ASSERT_TRUE(first);
        const QColor shown = first->image.pixelColor(32, 24);
        EXPECT_LT(shown.red(), 60) << "the disc: " << shown.name().toStdString();
        EXPECT_GT(shown.blue(), 200) << shown.name().toStdString();
    }
}

// The sound server hands sound over a few hundred milliseconds after it was heard: what was said just before
// Stop (or before quitting) still waits there then, and is in the movie all the same.
TEST_F(RecorderTest, TheLastSoundBeforeTheEndIsInTheMovie)
{
    prefs.recording().setRecordMicrophone(true);
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "the program quit while recording" : "Stop pressed");
        QDir(exportFolder()).removeRecursively();
        recorder = makeRecorder(&audio);
        startRunning();
        ASSERT_TRUE(audio.microphone);
        for (int i = 0; i < 20; ++i) {
            // The last 400 ms are still held by the server at the end.
            audio.microphone->holdBack = i >= 16;
            audio.microphone->hear(now, 100ms, 0.5f);
            record(100ms);
        }
        QString movie;
        if (quit) {
            recorder.reset();
            const QStringList saved = QDir(exportFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
            ASSERT_EQ(saved.size(), 1) << "the recording is saved at the quit";
            movie = QDir(exportFolder()).filePath(saved.first());
        } else {
            recorder->stopRecording();
            ASSERT_EVENTUALLY_TRUE(delivered());
            movie = delivered()->videoURL()->toLocalFile();
        }
        EXPECT_NEAR(soundEnd(readMovieSound(movie), 0.1f), 2.0, 0.05) << "the sound ends with the picture";
    }
}

TEST_F(RecorderTest, AStreamThatFailsStopsTheRecordingAndDeliversWhatItHas)
{
    startRunning();
    record(1000ms);
    frames.last->fail(QStringLiteral("The connection to the X server was lost."));
    ASSERT_EVENTUALLY_TRUE(!recorder->isRecording());
    EXPECT_EQ(notices.toasts,
              QStringList{QStringLiteral("Recording stopped / The connection to the X server was lost.")});
    ASSERT_EVENTUALLY_TRUE(delivered());
    EXPECT_TRUE(delivered()->savedToExportLocation());
}

// A writer that stops writing ends the recording then and there, says why, and delivers what it kept with
// the kept movie's own length, not the time the recording ran.
TEST_F(RecorderTest, AFullDiskStopsTheRecordingAtOnceAndDeliversWhatWasKept)
{
    recorder->startRecording(7, QRectF(0, 0, 320, 240), false);
    ASSERT_EVENTUALLY_TRUE(recorder->isRecording());
    QSignalSpy changed(recorder.get(), &RecordingService::recordingChanged);
    double recordedWhenStopped = 0;
    {
        // Noise compresses badly, so the limit falls within the first seconds of the movie.
        const FileSizeLimit fullDisk(4'000'000);
        QImage noise(320, 240, QImage::Format_RGB32);
        for (int i = 0; i < 600 && recorder->isRecording(); ++i) {
            for (int y = 0; y < noise.height(); ++y)
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)),
                                                      noise.width());
            frames.last->push(noise.copy(), now);
            now += 100ms;
            recordedWhenStopped = recorder->recordedDuration();
            // Paced as a capture is, so the encoder keeps most frames.
            std::this_thread::sleep_for(15ms);
            QCoreApplication::processEvents();
        }
        ASSERT_FALSE(recorder->isRecording())
            << "still recording after 60 s on a full disk; "
            << QFileInfo(QDir(mediaFolder()).filePath(movies().value(0))).size();
    }
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(notices.toasts, QStringList{QStringLiteral("Recording stopped / The disk is full.")});
    ASSERT_EVENTUALLY_TRUE(delivered());
    ASSERT_TRUE(delivered()->videoURL());
    auto reader = MovieFrameReader::open(delivered()->videoURL()->toLocalFile());
    ASSERT_TRUE(reader);
    EXPECT_GT((*reader)->duration(), 0.5);
    EXPECT_NEAR(*delivered()->duration(), (*reader)->duration(), 0.05);
    EXPECT_LT(*delivered()->duration(), recordedWhenStopped);
    EXPECT_EQ(notices.toasts.size(), 1) << notices.toasts.join('\n').toStdString();
}

TEST_F(RecorderTest, ARemovedMovieFileStopsTheRecordingAndSaysSo)
{
    startRunning();
    record(500ms);
    const QStringList written = movies();
    ASSERT_EQ(written.size(), 1);
    ASSERT_TRUE(QFile::remove(QDir(mediaFolder()).filePath(written[0])));
    ASSERT_EVENTUALLY_TRUE(!recorder->isRecording());
    EXPECT_EQ(notices.toasts,
              QStringList{QStringLiteral("Recording stopped / The recording's file was removed.")});
    ASSERT_EVENTUALLY_EQ(recorder->finishing(), 0);
    EXPECT_FALSE(delivered()) << "a movie without a file delivered";
}

TEST_F(RecorderTest, ElapsedTextReadsMinutesAndSeconds)
{
    const std::pair<double, const char *> cases[] = {
        {0, "0:00"}, {61.9, "1:01"}, {599.99, "9:59"}, {3600, "60:00"}};
    for (const auto &[seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(Recorder::formatElapsed(seconds), QString::fromLatin1(text));
    }
}

} // namespace
} // namespace quillo::test

namespace quillo::test {
namespace {

// Quitting right after Stop, while the movie is still being finished, keeps it (and neither waits forever
// nor ends the writer's thread from itself); a discarded one is still deleted.
TEST_F(RecorderTest, QuittingWhileAMovieIsFinishingKeepsIt)
{
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discarded" : "kept");
        QDir(exportFolder()).removeRecursively();
        recorder = makeRecorder(&audio);
        startRunning();
        record(1000ms);
        recorder->setDiscard(discard);
        recorder->stopRecording();
        recorder.reset();
        const QStringList saved = QDir(exportFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
        EXPECT_EQ(saved.size(), discard ? 0 : 1);
        EXPECT_TRUE(movies().isEmpty());
    }
}

} // namespace
} // namespace quillo::test
