// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingWindows.h"
#include "media/HostClock.h"
#include "media/MovieFrameReader.h"
#include "recording/GeneratedCameraDevice.h"
#include "recording/KeystrokeHUD.h"
#include "recording/OverlayCompositor.h"
#include "recording/Recorder.h"
#include "recording/RecordingExtras.h"
#include "recording/RecordingFixture.h"
#include "recording/RecordingHUDView.h"
#include "support/FakeDisplayCatalog.h"
#include "support/FakeWindowSystem.h"
#include "support/WaitUntil.h"
#include "ui/StyledButton.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace quillo::test {
namespace {

TEST(RecordingWindowsTest, HudGoesUnderTheFrameOrInsideWhenThereIsNoRoomAndStaysOnTheWorkArea)
{
    const QSizeF hud(300, 66);
    const QRectF screen(0, 0, 1920, 1080);
    struct Case
    {
        const char *name;
        QRectF region;
        QRectF workArea;
        double top;  // the HUD panel's top edge
        double left; // its left edge
    };
    const Case cases[] = {
        // The frame reaches 3 points below the region; the HUD's top edge 4 below that.
        {"room below", QRectF(100, 100, 400, 300), screen, 400 + 3 + 4, 300 - 150},
        // A whole display: inside, its bottom edge 9 points above the display's bottom.
        {"whole display", screen, screen, 1080 - 9 - 66, 960 - 150},
        // Room on the screen but not in the work area (a bottom panel of 48 points).
        {"above a bottom panel", QRectF(100, 100, 400, 900), QRectF(0, 0, 1920, 1032), 1000 - 9 - 66,
         300 - 150},
        // Centred it would reach past the screen's edge, with Stop out of reach.
        {"at the right edge", QRectF(1800, 100, 120, 300), screen, 400 + 3 + 4, 1920 - 300},
        {"at the left edge", QRectF(0, 100, 100, 300), screen, 400 + 3 + 4, 0},
        {"a short region at the top, no room below", QRectF(100, 0, 400, 40), QRectF(0, 0, 1920, 60), 0,
         300 - 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame = RecordingWindows::frameRect(c.region);
        EXPECT_EQ(frame, c.region.adjusted(-3, -3, 3, 3));
        const QRectF place = RecordingWindows::hudRect(frame, hud, c.workArea);
        EXPECT_DOUBLE_EQ(place.top(), c.top);
        EXPECT_DOUBLE_EQ(place.left(), c.left);
    }
}

// Every pixel within reach of at has the same colour as at.
bool uniformAround(const QImage &image, QPoint at, int reach)
{
    const QColor middle(image.pixel(at));
    for (int y = at.y() - reach; y <= at.y() + reach; ++y)
        for (int x = at.x() - reach; x <= at.x() + reach; ++x) {
            if (!image.rect().contains(x, y))
                return false;
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - middle.red()) + std::abs(c.green() - middle.green()) +
                    std::abs(c.blue() - middle.blue()) >
                12)
                return false;
        }
    return true;
}

void expectNear(QRgb got, QRgb expected)
{
    const QColor a(got), b(expected);
    EXPECT_NEAR(a.red(), b.red(), 40) << a.name().toStdString() << " for " << b.name().toStdString();
    EXPECT_NEAR(a.green(), b.green(), 40) << a.name().toStdString() << " for " << b.name().toStdString();
    EXPECT_NEAR(a.blue(), b.blue(), 40) << a.name().toStdString() << " for " << b.name().toStdString();
}

DisplayInfo display()
{
    DisplayInfo info;
    info.id = 7;
    info.frame = QRectF(0, 0, 640, 480);
    info.scale = 1;
    info.name = QStringLiteral("L");
    return info;
}

// A recorder with its panels and overlays over doubles of the window system and the input monitor, on the
// real monotonic clock (the compositor draws on the writer's timer).
class RecorderPanelsTest : public RecordingFixture
{
protected:
    RecorderPanelsTest() { prefs.recording().setRecordCountdown(false); }

    void startRunning(const QRectF &area, bool gif = false)
    {
        recorder.startRecording(7, area, gif);
        ASSERT_EVENTUALLY_TRUE(recorder.isRecording())
            << notices.toasts.join(QStringLiteral("; ")).toStdString();
    }
    // Frames of the area's size for a while of real time, as a capture thread would send them.
    void record(QSize size, int frames = 12)
    {
        for (int i = 0; i < frames; ++i) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 29 % 360, 180, 200));
            this->frames.last->push(image, HostClock::now());
            QTest::qWait(20);
        }
    }
    QStringList movies() const
    {
        return QDir(mediaFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    }
    RecordingHUDView *hud() const { return recorder.windows() ? recorder.windows()->hudView() : nullptr; }

    FakeDisplayCatalog displays{{display()}};
    FakeFrameStreamBackend frames;
    FakeAudioBackend audio; // heard only where a test turns the microphone on
    FakeCountdown countdown;
    FakeWindowSystem windows;
    FakeInputMonitorBackend input;
    FakeAccessibilityFocusBackend accessibility;
    FakeCameraBackend camera;
    Recorder recorder{Recorder::Needs{.prefs = prefs.recording(),
                                      .capturePrefs = prefs.capture(),
                                      .displays = displays,
                                      .frames = frames,
                                      .audio = &audio,
                                      .countdown = countdown,
                                      .notices = notices,
                                      .delivery = delivery,
                                      .mediaFolder = mediaFolder(),
                                      .input = &input,
                                      .accessibility = &accessibility,
                                      .camera = &camera,
                                      .windows = &windows,
                                      .clock = &HostClock::now,
                                      .parts = {}}};
};

TEST_F(RecorderPanelsTest, FrameShowsAroundAPartOfTheDisplayOnly)
{
    startRunning(QRectF(10, 20, 200, 100));
    ASSERT_TRUE(recorder.windows());
    HUDWindow *frame = recorder.windows()->framePanel();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->ignoresMouseEvents());
    EXPECT_EQ(frame->geometry(), QRect(7, 17, 206, 106));
    EXPECT_TRUE(recorder.windows()->hudPanel()->isVisible());
    EXPECT_FALSE(recorder.extras()) << "no overlays asked for";
    recorder.stopRecording();
    EXPECT_FALSE(recorder.windows());
    ASSERT_EVENTUALLY_EQ(recorder.finishing(), 0);

    startRunning(QRectF(0, 0, 640, 480));
    EXPECT_FALSE(recorder.windows()->framePanel()->isVisible()) << "a whole display has no frame";
    EXPECT_EQ(recorder.windows()->hudPanel()->geometry().bottom() + 1, 480 - 9);
    recorder.setDiscard(true);
    recorder.stopRecording();
}

// A stream that records our windows too: no panel of ours over the region, in any of these places.
TEST_F(RecorderPanelsTest, PanelsStayOffTheRegionWhenTheStreamRecordsThem)
{
    const QRectF screen(0, 0, 640, 480);
    const struct
    {
        const char *name;
        QRectF region;
        bool hud;
    } cases[] = {
        {"room below", QRectF(100, 50, 300, 200), true},
        {"room above only", QRectF(100, 300, 300, 170), true},
        {"whole display", screen, false},
        {"no room either side", QRectF(50, 60, 500, 360), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWindows panels(recorder, windows, c.region, screen, screen, true);
        ASSERT_EQ(panels.hudPanel() != nullptr, c.hud);
        if (HUDWindow *hud = panels.hudPanel()) {
            EXPECT_FALSE(hud->geometry().intersects(c.region.toAlignedRect())) << "the HUD is in the movie";
        }
        // The frame's ring lies in its outset, around the region.
        if (HUDWindow *frame = panels.framePanel(); frame && frame->isVisible()) {
            EXPECT_EQ(frame->geometry().adjusted(3, 3, -3, -3), c.region.toAlignedRect());
        }
    }
}

// Without a countdown the HUD shows as soon as the start is asked for, saying it is pending while the
// encoder opens; its Stop gives the start up.
TEST_F(RecorderPanelsTest, APendingStartShowsAtOnceAndStopGivesItUp)
{
    // A microphone slow to wake keeps the start pending for as long as the test needs; a warm encoder alone
    // opens within one turn of the event loop.
    const auto answers = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> &micAnswers = *answers;
    audio.whileStarting = [answers] {
        const QDeadlineTimer limit(10000);
        while (!*answers && !limit.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    prefs.recording().setRecordMicrophone(true);
    for (const bool stopWhilePending : {false, true}) {
        SCOPED_TRACE(stopWhilePending ? "stopped while pending" : "left to start");
        micAnswers = false;
        bool encoderBeforeHud = false;
        const QMetaObject::Connection watch = QObject::connect(&recorder, &Recorder::writerPrepared, [&] {
            encoderBeforeHud = encoderBeforeHud || (recorder.isStarting() && !hud());
        });
        recorder.startRecording(7, QRectF(10, 20, 200, 100), false);
        ASSERT_EVENTUALLY_TRUE(hud() != nullptr);
        EXPECT_FALSE(encoderBeforeHud) << "the HUD waited for the encoder";
        EXPECT_TRUE(recorder.isStarting());
        EXPECT_TRUE(recorder.windows()->hudPanel()->isVisible());
        EXPECT_EQ(hud()->timeText(), RecordingHUDView::startingText());
        EXPECT_FALSE(hud()->pauseButton()->isEnabled());
        if (stopWhilePending) {
            QTest::mouseClick(hud()->stopButton(), Qt::LeftButton);
            EXPECT_FALSE(recorder.isStarting());
            EXPECT_FALSE(recorder.windows());
            micAnswers = true;
            QTest::qWait(50);
            EXPECT_FALSE(recorder.isRecording());
            EXPECT_TRUE(movies().isEmpty());
            QObject::disconnect(watch);
            continue;
        }
        micAnswers = true;
        QObject::disconnect(watch);
        ASSERT_EVENTUALLY_TRUE(recorder.isRecording());
        EXPECT_EQ(hud()->timeText(), QStringLiteral("0:00"));
        EXPECT_TRUE(hud()->pauseButton()->isEnabled());
        recorder.setDiscard(true);
        recorder.stopRecording();
        ASSERT_EVENTUALLY_EQ(recorder.finishing(), 0);
    }
}

TEST_F(RecorderPanelsTest, HudButtonsPauseStopAndDiscard)
{
    startRunning(QRectF(10, 20, 64, 48));
    record(QSize(64, 48));
    ASSERT_TRUE(hud());
    ASSERT_TRUE(hud()->webcamButton());
    QTest::mouseClick(hud()->pauseButton(), Qt::LeftButton);
    EXPECT_TRUE(recorder.isPaused());
    EXPECT_EQ(hud()->pauseButton()->toolTip(), QStringLiteral("Resume"));
    QTest::mouseClick(hud()->pauseButton(), Qt::LeftButton);
    EXPECT_FALSE(recorder.isPaused());
    QTest::mouseClick(hud()->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_EVENTUALLY_EQ(quickAccess.shown.size(), 1);

    startRunning(QRectF(10, 20, 64, 48), true);
    EXPECT_FALSE(hud()->webcamButton()) << "a GIF has no webcam";
    record(QSize(64, 48));
    QTest::mouseClick(hud()->discardButton(), Qt::LeftButton);
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_EVENTUALLY_EQ(recorder.finishing(), 0);
    EXPECT_EQ(quickAccess.shown.size(), 1) << "a discarded recording delivers nothing";
    EXPECT_EQ(movies().size(), 0);
}

// The camera's picture is in the finished movie, mirrored as a mirror shows the user, inside the bubble's
// circle; the screen shows around it. The camera is the real feed, decoding the frames a device would send
// of FFmpeg's colour bars.
TEST_F(RecorderPanelsTest, TheMovieShowsTheCameraMirroredInsideTheBubble)
{
    const QSize cameraSize(640, 480);
    const QImage bars = ffmpegPicture(QStringLiteral("smptebars"), cameraSize);
    ASSERT_FALSE(bars.isNull()) << "FFmpeg drew no bars";
    prefs.recording().setRecordWebcam(true);
    for (const quint32 fourcc : {quint32(V4L2_PIX_FMT_MJPEG), quint32(V4L2_PIX_FMT_YUYV)}) {
        SCOPED_TRACE(fourcc == V4L2_PIX_FMT_MJPEG ? "Motion-JPEG" : "YUYV");
        quickAccess.shown.clear();
        const V4l2FrameFormat format{fourcc, cameraSize, cameraSize.width() * 2};
        const std::vector<QByteArray> frames =
            ffmpegCameraFrames(QStringLiteral("smptebars"), fourcc, cameraSize, 1);
        ASSERT_EQ(frames.size(), 1u);
        QPointer<V4l2Camera> feed;
        camera.real = [&] {
            auto made =
                std::make_unique<V4l2Camera>(std::make_unique<GeneratedCameraDevice>(frames, format, true));
            feed = made.get();
            return made;
        };
        startRunning(QRectF(0, 0, 640, 480));
        ASSERT_TRUE(recorder.webcamOn());
        ASSERT_TRUE(waitUntil([&] { return feed && !feed->latest().isNull(); }));
        record(QSize(640, 480), 40);
        recorder.stopRecording();
        ASSERT_EVENTUALLY_EQ(quickAccess.shown.size(), 1);
        auto reader = MovieFrameReader::open(quickAccess.shown.first()->videoURL()->toLocalFile());
        ASSERT_TRUE(reader);
        auto frame = (*reader)->frame((*reader)->duration() - 0.1);
        ASSERT_TRUE(frame);
        const QImage &movie = frame->image;
        QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
        movie.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/recording-webcam-in-movie.png"));

        // 30 % of 480 is 144 pixels, 24 in from the bottom-left corner; the camera's middle square fills it.
        const QRectF bubble(24, 480 - 24 - 144, 144, 144);
        const double k = bubble.width() / cameraSize.height();
        int checked = 0;
        for (double u = 0.1; u < 1; u += 0.1)
            for (double v = 0.1; v < 1; v += 0.1) {
                const QPointF offset((u - 0.5) * bubble.width(), (v - 0.5) * bubble.height());
                if (std::hypot(offset.x(), offset.y()) > 0.42 * bubble.width())
                    continue;
                // Mirrored: the bubble's left shows the camera's right.
                const QPoint source = (QPointF(cameraSize.width() / 2.0 - offset.x() / k,
                                               cameraSize.height() / 2.0 + offset.y() / k))
                                          .toPoint();
                if (!uniformAround(bars, source, 10))
                    continue; // a bar's edge, blurred by scaling and the movie's colour sampling
                ++checked;
                const QPoint at = (bubble.center() + offset).toPoint();
                SCOPED_TRACE(testing::Message() << "bubble " << at.x() << "," << at.y());
                expectNear(movie.pixel(at), bars.pixel(source));
            }
        EXPECT_GT(checked, 20);
        // Outside the circle, in its square's corner: the screen.
        expectNear(movie.pixel(27, 315), movie.pixel(300, 100));
    }
}

TEST_F(RecorderPanelsTest, TheHudsWebcamButtonShowsTheCameraOrSaysWhyNot)
{
    startRunning(QRectF(10, 20, 200, 100));
    QTest::mouseClick(hud()->webcamButton(), Qt::LeftButton);
    EXPECT_TRUE(recorder.webcamOn());
    ASSERT_TRUE(recorder.extras());
    // The camera opens on a worker.
    ASSERT_EVENTUALLY_TRUE(recorder.extras()->compositor()->bubble().has_value());
    EXPECT_EQ(hud()->webcamButton()->toolTip(), QStringLiteral("Hide webcam"));

    // Unplugged: the bubble goes, the button says the webcam is off, the recording goes on.
    ASSERT_TRUE(camera.last);
    camera.last->fail(QStringLiteral("The camera was disconnected."));
    ASSERT_EVENTUALLY_TRUE(!recorder.webcamOn());
    EXPECT_FALSE(recorder.extras()->compositor()->bubble());
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(hud()->webcamButton()->toolTip(), QStringLiteral("Show webcam"));
    recorder.setDiscard(true);
    recorder.stopRecording();
    ASSERT_EVENTUALLY_EQ(recorder.finishing(), 0);

    // Without a camera the button is off and says why.
    camera.missing = true;
    startRunning(QRectF(10, 20, 200, 100));
    EXPECT_FALSE(hud()->webcamButton()->isEnabled());
    EXPECT_EQ(hud()->webcamButton()->toolTip(), QStringLiteral("No camera found"));
    recorder.setDiscard(true);
    recorder.stopRecording();
}

// Keys typed while recording reach the pill and nothing else: no log line, setting or file holds them.
TEST_F(RecorderPanelsTest, TypedKeysLeaveNoTraceOutsideThePill)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged << message; });
    prefs.recording().setRecordKeystrokes(true);
    prefs.recording().setRecordAutoZoom(true);
    startRunning(QRectF(10, 20, 320, 240));
    ASSERT_TRUE(input.last && input.last->running) << "the monitor runs while the recording needs it";
    ASSERT_TRUE(accessibility.last);
    accessibility.last->focus(false); // a plain text field
    const QString marker = QStringLiteral("zqxjvw");
    for (const QChar c : marker)
        input.last->press(KeyPress{c.unicode(), QString(c), QString(c), Qt::NoModifier, false});
    ASSERT_TRUE(recorder.extras()->keys());
    EXPECT_EQ(recorder.extras()->keys()->text(), marker);
    record(QSize(320, 240));
    recorder.stopRecording();
    EXPECT_FALSE(input.last) << "the monitor ends with the recording";
    ASSERT_EVENTUALLY_EQ(quickAccess.shown.size(), 1);
    store.flush();
    qInstallMessageHandler(previous);

    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(marker)) << line.toStdString();
    QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(marker.toUtf8())) << file.fileName().toStdString();
        EXPECT_FALSE(
            bytes.contains(QByteArray(reinterpret_cast<const char *>(marker.utf16()), marker.size() * 2)));
        ++read;
    }
    EXPECT_GE(read, 2) << "the settings and the movie were read";
}

} // namespace
} // namespace quillo::test
