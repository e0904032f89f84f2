// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingExtras.h"
#include "recording/KeystrokeHUD.h"
#include "recording/OverlayCompositor.h"
#include "recording/RecordingDoubles.h"
#include "recording/WebcamBubble.h"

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
    FakeNotices notices;
    std::shared_ptr<OverlayCompositor> compositor =
        std::make_shared<OverlayCompositor>(QSize(800, 600), 2.0, QPointF(100, 50));
    RecordingExtras extras{
        compositor, QRectF(100, 50, 400, 300), 2.0,
        RecordingExtras::Needs{
            .input = &input, .windows = nullptr, .notices = notices, .clock = [this] { return now; }}};
};

TEST_F(RecordingExtrasTest, NothingIsObservedWithoutAutoZoomOrKeystrokes)
{
    extras.start(false, false);
    EXPECT_EQ(input.opened, 0);
    EXPECT_FALSE(extras.isMonitoring());
    EXPECT_FALSE(extras.keys());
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
    input.last->press(letter('a'));
    ASSERT_TRUE(extras.keys());
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("a"));
    extras.setPaused(true);
    EXPECT_FALSE(extras.keys()->isVisible());
    EXPECT_TRUE(compositor->pill().isNull()) << "pausing hides the pill at once";
    now += 0.1;
    input.last->press(letter('b'));
    input.last->click(QPointF(110, 70));
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("a"));
    EXPECT_FALSE(extras.keys()->isVisible());
    EXPECT_FALSE(compositor->activity());

    extras.setPaused(false);
    now += 0.1;
    input.last->press(letter('s', Qt::ControlModifier));
    EXPECT_EQ(extras.keys()->text(), QStringLiteral("Ctrl+S"));
    EXPECT_FALSE(compositor->pill().isNull());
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
    EXPECT_EQ(compositor->bubble(), QRectF(48, 372, 180, 180));
    extras.webcam()->setFrame(QRectF(200, 100, 100, 100));
    EXPECT_EQ(compositor->bubble(), QRectF(200, 100, 200, 200));
    extras.setWebcam(false);
    EXPECT_FALSE(extras.webcamOn());
    EXPECT_FALSE(compositor->bubble());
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
