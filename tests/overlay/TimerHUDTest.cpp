// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/TimerHUD.h"
#include "core/WindowRole.h"
#include "overlay/CaptureFlash.h"
#include "overlay/FakeKeyMonitor.h"
#include "overlay/OverlayTestSupport.h"
#include "overlay/TimerDiscView.h"
#include "support/ManualScheduler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace quillo {
namespace {

struct CountdownFixture
{
    CountdownFixture() : hud(scheduler, &keys, windows) {}

    void start(int seconds)
    {
        hud.start(seconds, test::testDisplay(1, 0, 1440, 900), [this](bool completed) {
            // What the caller sees when it is told: the disc gone, no key watched any more.
            completions << completed;
            panelGoneAtCompletion = !hud.panel();
            keysFreeAtCompletion = !keys.watching();
        });
    }
    void pressLocalKey(Qt::Key key)
    {
        QWidget widget;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }

    ManualScheduler scheduler;
    test::FakeKeyMonitor keys;
    test::FakeWindowSystem windows;
    TimerHUD hud;
    QList<bool> completions;
    bool panelGoneAtCompletion = false;
    bool keysFreeAtCompletion = false;
};

TEST(TimerHUDTest, CountsWholeSecondsDownThenCompletesOnce)
{
    CountdownFixture countdown;
    QList<int> digits;
    QObject::connect(&countdown.hud.model(), &TimerModel::remainingChanged, &countdown.hud,
                     [&] { digits << countdown.hud.model().remaining(); });
    countdown.start(3);
    ASSERT_TRUE(countdown.hud.panel());
    EXPECT_EQ(countdown.hud.panel()->geometry(), QRect(560, 290, 320, 320)) << "centred on the display";
    EXPECT_TRUE(countdown.hud.panel()->ignoresMouseEvents());
    EXPECT_FALSE(countdown.hud.panel()->acceptsKey()) << "Escape comes through the key monitor";
    EXPECT_TRUE(countdown.keys.watching());
    EXPECT_EQ(countdown.hud.model().total(), 3);
    EXPECT_EQ(countdown.hud.model().tick(), 1);

    countdown.scheduler.advance(2999);
    EXPECT_EQ(digits, QList<int>({3, 2, 1}));
    EXPECT_TRUE(countdown.completions.isEmpty());
    countdown.scheduler.advance(1);
    EXPECT_EQ(countdown.completions, QList<bool>({true}));
    EXPECT_TRUE(countdown.panelGoneAtCompletion);
    EXPECT_TRUE(countdown.keysFreeAtCompletion);
    EXPECT_EQ(countdown.hud.model().tick(), 3);

    countdown.keys.pressEscape();
    countdown.hud.cancelCountdown();
    countdown.scheduler.advance(5000);
    EXPECT_EQ(countdown.completions, QList<bool>({true})) << "nothing after the end";
}

TEST(TimerHUDTest, EveryWayToCancelFinishesExactlyOnce)
{
    const struct
    {
        const char *name;
        std::function<void(CountdownFixture &)> cancel;
    } cases[] = {
        {"Escape in another application", [](CountdownFixture &c) { c.keys.pressEscape(); }},
        {"Escape in one of ours", [](CountdownFixture &c) { c.pressLocalKey(Qt::Key_Escape); }},
        {"the cancel handler", [](CountdownFixture &c) { c.hud.cancelCountdown(); }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        CountdownFixture countdown;
        countdown.start(5);
        countdown.scheduler.advance(1500);
        countdown.pressLocalKey(Qt::Key_A);
        EXPECT_TRUE(countdown.completions.isEmpty()) << "other keys do nothing";
        row.cancel(countdown);
        EXPECT_EQ(countdown.completions, QList<bool>({false}));
        EXPECT_TRUE(countdown.panelGoneAtCompletion);
        EXPECT_TRUE(countdown.keysFreeAtCompletion);
        // Everything again, and the clock running out: still one completion.
        for (const auto &again : cases)
            again.cancel(countdown);
        countdown.scheduler.advance(10000);
        EXPECT_EQ(countdown.completions, QList<bool>({false}));
    }
}

TEST(TimerHUDTest, ZeroOrNegativeSecondsCompleteWhenTheLoopRunsNotInsideStart)
{
    for (const int seconds : {0, -2}) {
        SCOPED_TRACE(seconds);
        CountdownFixture countdown;
        countdown.start(seconds);
        EXPECT_TRUE(countdown.completions.isEmpty());
        countdown.scheduler.advance(0);
        EXPECT_EQ(countdown.completions, QList<bool>({true}));
        EXPECT_EQ(countdown.hud.model().tick(), 0);
        countdown.hud.cancelCountdown();
        EXPECT_EQ(countdown.completions.size(), 1);
    }
}

TEST(TimerHUDTest, TakesTheKeyboardItselfWhereKeysCannotBeObserved)
{
    for (const bool monitor : {false, true}) {
        SCOPED_TRACE(monitor ? "the monitor refuses" : "no monitor");
        ManualScheduler scheduler;
        test::FakeKeyMonitor keys;
        keys.refuse = true;
        test::FakeWindowSystem windows;
        TimerHUD hud(scheduler, monitor ? &keys : nullptr, windows);
        QList<bool> completions;
        hud.start(3, test::testDisplay(1, 0, 1440, 900), [&](bool completed) { completions << completed; });
        ASSERT_TRUE(hud.panel());
        EXPECT_TRUE(hud.panel()->acceptsKey());
        EXPECT_EQ(windows.inputHolder(), hud.panel()->windowHandle()) << "the disc holds the keyboard";
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(hud.panel(), &escape);
        EXPECT_EQ(completions, QList<bool>({false}));
        EXPECT_FALSE(windows.inputHolder()) << "and lets it go once cancelled";
    }
}

TEST(TimerHUDTest, ReleasedWhileCountingStopsWatchingWithoutCompleting)
{
    ManualScheduler scheduler;
    test::FakeKeyMonitor keys;
    int completions = 0;
    {
        test::FakeWindowSystem windows;
        TimerHUD hud(scheduler, &keys, windows);
        hud.start(3, test::testDisplay(1, 0, 1440, 900), [&](bool) { ++completions; });
    }
    EXPECT_FALSE(keys.watching());
    scheduler.advance(5000);
    EXPECT_EQ(completions, 0);
}

TEST(TimerHUDTest, TheRingDrainsOneStepPerSecondAndNeverPastIt)
{
    const struct
    {
        int remaining, total;
        double elapsed, fraction;
    } cases[] = {
        {3, 3, 0, 1.0},       {3, 3, 0.5, 2.5 / 3}, {2, 3, 0, 2.0 / 3}, {1, 3, 4.0, 0.0},
        {2, 3, 7.5, 1.0 / 3}, {1, 1, 0.25, 0.75},   {0, 0, 0, 0.0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(testing::Message() << row.remaining << "/" << row.total << " after " << row.elapsed);
        EXPECT_NEAR(TimerDiscView::ringFraction(row.remaining, row.total, row.elapsed), row.fraction, 1e-9);
    }
}

TEST(CaptureFlashTest, FlashesOnlyMoreThanTwoPointsEachWay)
{
    const double nan = std::nan("");
    const struct
    {
        const char *name;
        QRectF rect;
        bool flashes;
    } cases[] = {
        {"3 x 3", {10, 10, 3, 3}, true},      {"2 x 100", {0, 0, 2, 100}, false},
        {"100 x 2", {0, 0, 100, 2}, false},   {"2.01 x 2.01", {0, 0, 2.01, 2.01}, true},
        {"NaN wide", {0, 0, nan, 50}, false}, {"NaN high", {0, 0, 50, nan}, false},
        {"negative", {0, 0, -50, 50}, false}, {"a display", {1440, 0, 1280, 720}, true},
    };
    test::FakeWindowSystem windows;
    CaptureFlash flash(windows);
    HUDWindow *previous = nullptr;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        HUDWindow *panel = flash.show(row.rect);
        EXPECT_EQ(panel != nullptr, row.flashes);
        if (!panel)
            continue;
        EXPECT_EQ(panel->geometry(), row.rect.toAlignedRect());
        EXPECT_TRUE(panel->ignoresMouseEvents());
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->property(windowRoleProperty).toInt(), int(WindowRole::hud));
        // The faded panel waits mapped out of sight, so that the next flash maps no window.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return panel->geometry() == windows.readyPlace(row.rect.toAlignedRect()); }, 2000))
            << "the flash takes itself away";
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->property(windowRoleProperty).toInt(), int(WindowRole::other))
            << "a waiting panel is no sign of the user being busy";
        if (previous) {
            EXPECT_EQ(panel, previous) << "the faded panel serves the next flash";
        }
        previous = panel;
    }
}

// Waiting mapped, a panel would hold a display-sized paint buffer for good: after a while it gives the
// memory back, and the next flash brings it back and paints the panel whole (the buffer holds zeros).
TEST(CaptureFlashTest, AWaitingPanelGivesItsPaintBufferBackAndIsPaintedWholeWhenItShowsAgain)
{
    test::FakeWindowSystem windows;
    CaptureFlash flash(windows, 50);
    const QRectF rect(20, 30, 200, 100);
    HUDWindow *panel = flash.show(rect);
    ASSERT_TRUE(panel);
    QWindow *handle = panel->windowHandle();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return windows.count(QStringLiteral("releasePaint"), handle) == 1; }, 3000));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(windows.count(QStringLiteral("refillPaint"), handle), 0);

    struct PaintWatch : QObject
    {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } watch;
    panel->contentWidget()->installEventFilter(&watch);
    ASSERT_EQ(flash.show(rect), panel);
    EXPECT_EQ(windows.count(QStringLiteral("refillPaint"), handle), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.painted.contains(panel->contentWidget()->rect()); }, 3000))
        << "painted whole";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return windows.count(QStringLiteral("releasePaint"), handle) == 2; }, 3000))
        << "given back again after the next wait";
}

// Made ready at start, a panel waits out of sight with its paint buffer given back after its first frame;
// the first flash takes it instead of making a window while its capture waits.
TEST(CaptureFlashTest, APreparedPanelServesTheFirstFlash)
{
    test::FakeWindowSystem windows;
    CaptureFlash flash(windows);
    const QRect display(0, 0, 320, 200);
    flash.prepare(display);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.count(QStringLiteral("releasePaint")) == 1; }, 3000))
        << "the waiting panel keeps no paint buffer";
    HUDWindow *panel = flash.show(QRectF(display));
    ASSERT_TRUE(panel);
    EXPECT_EQ(windows.count(QStringLiteral("releasePaint"), panel->windowHandle()), 1) << "a new window";
    EXPECT_EQ(windows.count(QStringLiteral("refillPaint"), panel->windowHandle()), 1);
}

// The waiting panel may be drawn again before its first flash (the server exposes it after it is mapped
// out of sight): each such frame gives its pages back too, or the idle agent holds a display-sized buffer.
TEST(CaptureFlashTest, APreparedPanelDrawnAgainGivesItsPaintBufferBackAgain)
{
    test::FakeWindowSystem windows;
    CaptureFlash flash(windows);
    flash.prepare(QRect(0, 0, 320, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.count(QStringLiteral("releasePaint")) == 1; }, 3000));
    HUDWindow *waiting = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *panel = qobject_cast<HUDWindow *>(widget); panel && panel->isVisible())
            waiting = panel;
    }
    ASSERT_TRUE(waiting);
    waiting->contentWidget()->repaint();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.count(QStringLiteral("releasePaint")) == 2; }, 3000))
        << "the frame drawn again keeps its pages";
}

TEST(CaptureFlashTest, PanelsFlashingAtOnceAreKeptUpToALimit)
{
    test::FakeWindowSystem windows;
    CaptureFlash flash(windows);
    QList<HUDWindow *> panels;
    for (int i = 0; i < CaptureFlash::keptPanels + 2; ++i)
        panels << flash.show(QRectF(10 * i, 0, 100, 100));
    EXPECT_EQ(QSet<HUDWindow *>(panels.cbegin(), panels.cend()).size(), panels.size()) << "one panel each";
    QSignalSpy lastGone(panels.last(), &QObject::destroyed);
    EXPECT_TRUE(lastGone.wait(2000)) << "panels beyond the limit go after their fade";
}

} // namespace
} // namespace quillo
