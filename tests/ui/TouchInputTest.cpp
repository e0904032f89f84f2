// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TouchInput.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using Kind = TouchInput::EventKind;
constexpr TouchControls automatic = TouchControls::automatic;

// Moves the pointer to x at time t (seconds), each call one mouse-moved event.
void moveTo(TouchInput &input, double x, double t, Kind kind = Kind::mouseMoved)
{
    input.noteMouseMoved(kind, t, QPointF(x, 0));
}

TEST(TouchInputTest, DirectTouchCountsForAThirdOfASecond)
{
    TouchInput input;
    EXPECT_FALSE(input.isTouchEvent(Kind::leftMouseDown, 0.1, automatic)) << "no touch yet";
    input.noteDirectTouch(10.0);
    EXPECT_TRUE(input.isTouchEvent(Kind::leftMouseDown, 10.3, automatic));
    TouchInput fresh; // the press above left the verdict sticky
    fresh.noteDirectTouch(10.0);
    EXPECT_FALSE(fresh.isTouchEvent(Kind::leftMouseDown, 10.4, automatic));
}

TEST(TouchInputTest, OneLongJumpMakesATouchPressThatSticks)
{
    TouchInput input;
    input.reset(QPointF(0, 0));
    moveTo(input, 200, 5.0);
    EXPECT_TRUE(input.isTouchEvent(Kind::leftMouseDown, 5.1, automatic));
    EXPECT_TRUE(input.stickyTouch());
    EXPECT_TRUE(input.isTouchEvent(Kind::leftMouseDown, 9.0, automatic)) << "no movement since";
}

TEST(TouchInputTest, ContinuousMovementClearsStickyOnlyOverMoreThanAnEighthOfASecond)
{
    const struct
    {
        const char *name;
        double times[3];
        bool sticky;
    } cases[] = {
        {"three moves over 0.13 s", {1.0, 1.07, 1.13}, false},
        {"three moves within 0.1 s", {1.0, 1.05, 1.1}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TouchInput input;
        input.reset(QPointF(0, 0));
        moveTo(input, 200, 0.5);
        ASSERT_TRUE(input.isTouchEvent(Kind::leftMouseDown, 0.6, automatic));
        double x = 200;
        for (double t : c.times)
            moveTo(input, x += 2, t);
        EXPECT_EQ(input.stickyTouch(), c.sticky);
    }
}

TEST(TouchInputTest, ManyRecentMovesMeanAMouseEvenAfterAJump)
{
    TouchInput input;
    input.reset(QPointF(0, 0));
    moveTo(input, 5, 2.0);
    moveTo(input, 10, 2.05);
    moveTo(input, 300, 2.1);
    EXPECT_EQ(input.jumpStats(2.15).count, 3);
    EXPECT_TRUE(input.jumpStats(2.15).jump);
    EXPECT_FALSE(input.isTouchEvent(Kind::leftMouseDown, 2.15, automatic));
    input.noteDirectTouch(2.0);
    EXPECT_TRUE(input.isTouchEvent(Kind::leftMouseDown, 2.15, automatic)) << "a direct touch wins";
}

TEST(TouchInputTest, DragsAndTinyMovesAreNotRecorded)
{
    TouchInput input;
    input.reset(QPointF(0, 0));
    moveTo(input, 300, 1.0, Kind::mouseDragged);
    moveTo(input, 300.4, 1.01);
    EXPECT_EQ(input.jumpStats(1.02).count, 0);
    moveTo(input, 400, 1.02);
    EXPECT_EQ(input.jumpStats(1.03).count, 1) << "the drag still moved the last location";
}

TEST(TouchInputTest, ForcedModesNeitherLookNorStick)
{
    TouchInput input;
    EXPECT_TRUE(input.isTouchEvent(Kind::leftMouseDown, 1, TouchControls::always));
    EXPECT_FALSE(input.stickyTouch());
    input.reset(QPointF(0, 0));
    moveTo(input, 300, 2.0);
    ASSERT_TRUE(input.isTouchEvent(Kind::leftMouseDown, 2.1, automatic));
    EXPECT_FALSE(input.isTouchEvent(Kind::leftMouseDown, 2.2, TouchControls::off));
    EXPECT_TRUE(input.stickyTouch());
}

} // namespace
} // namespace quillo
