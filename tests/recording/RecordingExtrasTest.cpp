// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingExtras.h"
#include "recording/KeystrokeHUD.h"
#include "recording/OverlayCompositor.h"
#include "recording/RecordingDoubles.h"
#include "recording/WebcamBubble.h"

#include "support/WaitUntil.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillo::test {
namespace {

KeyPress letter(char c, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QString text(QChar::fromLatin1(c));
    return KeyPress{quint32(c), text, text, modifiers, false};
}

// A 400 x 300-point area at (100, 50) on a 2x display.
class RecordingExtrasTest : public ::testing::Test
{
protected:
    double now = 50;
    FakeInputMonitorBackend input;
    FakeAccessibilityFocusBackend accessibility;
    FakeNotices notices;
    FakeCameraBackend camera;
    std::shared_ptr<OverlayCompositor> compositor =
        std::make_shared<OverlayCompositor>(QSize(800, 600), 2.0, QPointF(100, 50));
    RecordingExtras extras{compositor, QRectF(100, 50, 400, 300), 2.0,
                           RecordingExtras::Needs{.input = &input,
                                                  .windows = nullptr,
                                                  .notices = notices,
                                                  .clock = [this] { return now; },
                                                  .camera = &camera}};

    // Extras that watch the accessible focus.
    std::unique_ptr<RecordingExtras> watchingExtras()
    {
        return std::make_unique<RecordingExtras>(compositor, QRectF(100, 50, 400, 300), 2.0,
                                                 RecordingExtras::Needs{.input = &input,
                                                                        .windows = nullptr,
                                                                        .notices = notices,
                                                                        .clock = [this] { return now; },
                                                                        .accessibility = &accessibility});
    }

    void type(const QString &text, double step = 0.1)
    {
        for (const QChar c : text) {
            now += step;
            input.last->press(letter(c.toLatin1()));
        }
    }
};

TEST_F(RecordingExtrasTest, NothingIsObservedWithoutAutoZoomOrKeystrokes)
{
    extras.start(false, false);
    EXPECT_EQ(input.opened, 0);
    EXPECT_FALSE(extras.isMonitoring());
    EXPECT_FALSE(extras.keys());
    watchingExtras()->start(false, false);
    EXPECT_EQ(accessibility.opened, 0) << "the focus is not watched either";
}

TEST_F(RecordingExtrasTest, ClicksInsideTheAreaDrawTheZoom)
{
    extras.start(true, false);
    ASSERT_TRUE(input.last && input.last->running);
    input.last->click(QPointF(600, 60)); // right of the area
    EXPECT_FALSE(compositor->activity());
    input.last->click(QPointF(110, 70));
    ASSERT_TRUE(compositor->activity());
    EXPECT_EQ(compositor->activity()->point, QPointF(20, 40));
    EXPECT_EQ(compositor->activity()->time, 50);
    EXPECT_FALSE(extras.keys()) << "no pill without keystrokes";

    extras.stop();
    EXPECT_FALSE(input.last) << "the monitor ends with the recording";
}

TEST_F(RecordingExtrasTest, PausedIgnoresClicksAndKeys)
{
    extras.start(true, true);
    input.last->press(letter('a', Qt::ControlModifier));
    ASSERT_TRUE(extras.keys());
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("Ctrl+A"));
    extras.setPaused(true);
    EXPECT_FALSE(extras.keys()->isVisible());
    EXPECT_TRUE(compositor->pill().isNull()) << "pausing hides the pill at once";
    now += 0.1;
    input.last->press(letter('b', Qt::ControlModifier));
    input.last->click(QPointF(110, 70));
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("Ctrl+A"));
    EXPECT_FALSE(extras.keys()->isVisible());
    EXPECT_FALSE(compositor->activity());

    extras.setPaused(false);
    now += 0.1;
    input.last->press(letter('s', Qt::ControlModifier));
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("Ctrl+S"));
    EXPECT_FALSE(compositor->pill().isNull());
}

// A marker typed into a password field never reaches the pill: its characters show as "•" while the
// accessibility service reports a password field focused, and before it has answered at all.
TEST_F(RecordingExtrasTest, TypingIntoAPasswordFieldShowsOnlyDots)
{
    const auto watching = watchingExtras();
    RecordingExtras &extras = *watching;
    extras.start(false, true);
    ASSERT_TRUE(accessibility.last && accessibility.last->running);
    type(QStringLiteral("pq"));
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("••")) << "not known yet: masked";

    accessibility.last->focus(false);
    now += 2;
    type(QStringLiteral("user"));
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("user"));

    accessibility.last->focus(true);
    now += 2;
    type(QStringLiteral("hunter2"));
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("•••••••"));
    now += 0.1;
    input.last->press(letter('v', Qt::ControlModifier));
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("Ctrl+•"));

    accessibility.last->focus(false);
    now += 2;
    type(QStringLiteral("ok"));
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("ok"));

    extras.stop();
    EXPECT_FALSE(accessibility.last) << "the focus is watched only while recording";
}

// Without the accessibility service a password field cannot be told apart from any other: typed text stays
// out of the pill (and the movie), shortcuts still show, and the user is told why once.
TEST_F(RecordingExtrasTest, WithoutAnAccessibilityServiceOnlyShortcutsShow)
{
    for (const bool serviceRefuses : {false, true}) {
        SCOPED_TRACE(serviceRefuses ? "the service refuses" : "no service at all");
        notices.toasts.clear();
        accessibility.refuse = serviceRefuses;
        const auto watching = watchingExtras();
        RecordingExtras &extras = serviceRefuses ? *watching : this->extras;
        extras.start(false, true);
        type(QStringLiteral("hunter2"));
        EXPECT_EQ(extras.keys()->text(), QString());
        EXPECT_TRUE(compositor->pill().isNull()) << "typed text drawn into the movie";
        now += 0.1;
        input.last->press(letter('s', Qt::ControlModifier));
        EXPECT_EQ(extras.keys()->text(), QStringLiteral("Ctrl+S"));
        EXPECT_FALSE(compositor->pill().isNull());
        type(QStringLiteral("x"));
        EXPECT_EQ(extras.keys()->text(), QStringLiteral("Ctrl+S"));
        ASSERT_EQ(notices.toasts.size(), 1);
        EXPECT_TRUE(notices.toasts[0].startsWith(QStringLiteral("Only shortcuts are shown / ")))
            << notices.toasts[0].toStdString();
        extras.stop();
    }
}

// Typing draws the zoom towards the focused control's caret, looked at no more than every 0.3 s; shortcuts,
// a caret outside the area and a paused recording leave the zoom alone.
TEST_F(RecordingExtrasTest, TypingDrawsTheZoomToTheCaretAtMostEveryThirdOfASecond)
{
    const auto watching = watchingExtras();
    RecordingExtras &extras = *watching;
    extras.start(true, false);
    FakeAccessibilityFocus &focus = *accessibility.last;
    focus.focus(false);
    focus.caret(QRectF(295, 140, 10, 20)); // middle (300, 150): output pixel (400, 200)
    now = 50;
    input.last->press(letter('a'));
    ASSERT_TRUE(compositor->activity());
    EXPECT_EQ(compositor->activity()->point, QPointF(400, 200));
    EXPECT_EQ(compositor->activity()->time, 50);

    struct Step
    {
        const char *name;
        double at;
        QPointF caret; // its middle, global points
        Qt::KeyboardModifiers modifiers;
        QPointF expected; // the activity afterwards
        double expectedTime;
    };
    const Step steps[] = {
        {"0.2 s later: not looked at", 50.2, {310, 150}, Qt::NoModifier, {400, 200}, 50},
        {"0.3 s later: not yet", 50.3, {310, 150}, Qt::NoModifier, {400, 200}, 50},
        {"0.31 s later: followed", 50.31, {320, 150}, Qt::NoModifier, {440, 200}, 50.31},
        {"a shortcut never moves it", 51, {330, 160}, Qt::ControlModifier, {440, 200}, 50.31},
        {"a caret outside the area is ignored", 52, {600, 160}, Qt::NoModifier, {440, 200}, 50.31},
        {"shift still types", 53, {350, 200}, Qt::ShiftModifier, {500, 300}, 53},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        now = step.at;
        focus.caret(QRectF(step.caret - QPointF(5, 10), QSizeF(10, 20)));
        input.last->press(letter('b', step.modifiers));
        ASSERT_TRUE(compositor->activity());
        EXPECT_EQ(compositor->activity()->point, step.expected);
        EXPECT_DOUBLE_EQ(compositor->activity()->time, step.expectedTime);
    }

    extras.setPaused(true);
    now = 60;
    focus.caret(QRectF(195, 90, 10, 20));
    input.last->press(letter('c'));
    EXPECT_EQ(compositor->activity()->point, QPointF(500, 300)) << "paused";

    extras.setPaused(false);
    focus.focus(true);
    now = 61;
    input.last->press(letter('d'));
    EXPECT_EQ(compositor->activity()->point, QPointF(500, 300)) << "a new focus without a caret yet";
}

TEST_F(RecordingExtrasTest, KeystrokesWithoutKeyObservationTellTheUser)
{
    input.refuse = true;
    extras.start(false, true);
    EXPECT_FALSE(extras.isMonitoring());
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_TRUE(notices.toasts[0].startsWith(QStringLiteral("Keystrokes can't be shown")));

    FakeNotices quiet;
    RecordingExtras zoomOnly(
        compositor, QRectF(100, 50, 400, 300), 2.0,
        RecordingExtras::Needs{.input = &input, .notices = quiet, .clock = [] { return 0.0; }});
    zoomOnly.start(true, false);
    EXPECT_TRUE(quiet.toasts.isEmpty());
}

TEST_F(RecordingExtrasTest, WebcamBubbleSitsInTheBottomLeftCornerUntilSwitchedOff)
{
    extras.start(false, false);
    extras.setWebcam(true);
    EXPECT_TRUE(extras.webcamOn());
    // 30 % of 300 points is 90; 24 points in from the bottom-left corner, in output pixels.
    ASSERT_TRUE(waitUntil([&] { return compositor->bubble().has_value(); })) << "the camera opens";
    EXPECT_EQ(compositor->bubble(), QRectF(48, 372, 180, 180));
    extras.webcam()->setFrame(QRectF(200, 100, 100, 100));
    EXPECT_EQ(compositor->bubble(), QRectF(200, 100, 200, 200));
    extras.setWebcam(false);
    EXPECT_FALSE(extras.webcamOn());
    EXPECT_FALSE(compositor->bubble());
    EXPECT_FALSE(camera.last) << "the camera is let go with the bubble";
}

// The camera's picture reaches the movie's bubble; a camera that cannot be opened leaves the webcam off and
// says why; one lost mid-recording takes the bubble away, says so, and the recording goes on.
TEST_F(RecordingExtrasTest, TheWebcamShowsTheCameraOrSaysWhyNot)
{
    extras.start(false, false);
    QImage pattern(64, 48, QImage::Format_RGB32);
    pattern.fill(Qt::green);
    camera.frame = pattern;
    extras.setWebcam(true);
    ASSERT_TRUE(camera.last);
    ASSERT_TRUE(waitUntil([&] { return camera.last->running.load() && extras.webcam(); }));
    EXPECT_FALSE(camera.last->startedOnInterfaceThread) << "a camera takes long to open";
    // The bubble's middle in the composed frame (its place: 48, 372, 180 x 180 output pixels).
    QImage screen(800, 600, QImage::Format_RGB32);
    screen.fill(Qt::blue);
    const auto bubbleMiddle = [&] {
        return QColor(compositor->render(screen, now, QSize(800, 600)).pixel(138, 462));
    };
    EXPECT_TRUE(waitUntil([&] { return bubbleMiddle().green() > 200 && bubbleMiddle().blue() < 50; }))
        << bubbleMiddle().name().toStdString();
    QSignalSpy lost(&extras, &RecordingExtras::webcamLost);
    camera.last->fail(QStringLiteral("The camera was disconnected."));
    ASSERT_TRUE(waitUntil([&] { return lost.count() == 1; }));
    EXPECT_FALSE(extras.webcamOn());
    EXPECT_FALSE(compositor->bubble());
    EXPECT_EQ(notices.toasts,
              QStringList{QStringLiteral(
                  "The camera was disconnected. / The recording goes on without the webcam.")});

    struct Case
    {
        const char *name;
        bool missing;
        QString error;
        QString toast;
    };
    const Case cases[] = {
        {"no camera", true, {}, QStringLiteral("No camera found / Recording without the webcam.")},
        {"taken by another program", false, QStringLiteral("The camera is in use by another program."),
         QStringLiteral("The camera is in use by another program. / Recording without the webcam.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.toasts.clear();
        camera.missing = c.missing;
        camera.error = c.error;
        QSignalSpy refused(&extras, &RecordingExtras::webcamLost);
        extras.setWebcam(true);
        ASSERT_TRUE(waitUntil([&] { return refused.count() == 1; }));
        EXPECT_FALSE(extras.webcamOn());
        EXPECT_FALSE(compositor->bubble());
        EXPECT_EQ(notices.toasts, QStringList{c.toast});
    }

    // Switched off while it opens: the camera is let go, nothing shows, nothing is said.
    notices.toasts.clear();
    camera.missing = false;
    camera.error.clear();
    extras.setWebcam(true);
    extras.setWebcam(false);
    EXPECT_FALSE(camera.last) << "let go";
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(compositor->bubble());
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST(WebcamBubbleTest, SizesAndGrabs)
{
    struct Size
    {
        QSizeF region;
        double side;
    };
    for (const Size &c : {Size{{1440, 900}, 220}, Size{{400, 300}, 90}, Size{{200, 150}, 45}}) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(WebcamBubble::initialSide(c.region), c.side);
    }
    struct Grab
    {
        const char *name;
        QPointF at;
        bool rim;
    };
    for (const Grab &c : {Grab{"centre", {100, 100}, false}, Grab{"15 points in", {15, 100}, false},
                          Grab{"13 points in", {13, 100}, true}, Grab{"corner", {2, 2}, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WebcamBubble::grabsRim(c.at, 200), c.rim);
    }
    EXPECT_EQ(WebcamBubble::draggedSide(QPointF(110, 100), QPointF(100, 100)), 80) << "never under 80";
    EXPECT_EQ(WebcamBubble::draggedSide(QPointF(900, 100), QPointF(100, 100)), 600) << "never over 600";
    EXPECT_EQ(WebcamBubble::draggedSide(QPointF(160, 180), QPointF(100, 100)), 200);
    EXPECT_EQ(WebcamBubble::scrolledSide(200, 10, true), 208);
    EXPECT_EQ(WebcamBubble::scrolledSide(200, 1, false), 208);
    EXPECT_EQ(WebcamBubble::scrolledSide(100, -10, false), 80);
}

} // namespace
} // namespace quillo::test
