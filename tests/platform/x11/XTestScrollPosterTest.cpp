// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XTestScrollPoster.h"

#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Counts the wheel notches that reach it, and where the pointer was.
class WheelTarget : public QWidget
{
public:
    int notchesDown = 0;
    QPoint lastAt;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        notchesDown += -event->angleDelta().y() / 120;
        lastAt = event->position().toPoint();
    }
};

TEST(XTestScrollPosterTest, NotchesDownReachTheWindowUnderThePoint)
{
    XTestScrollPoster poster;
    ASSERT_TRUE(poster.available()) << "run under an X server with XTEST";
    WheelTarget target;
    target.setGeometry(100, 120, 300, 200);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target, 5000));
    const QPoint local(150, 80);
    ASSERT_TRUE(poster.scrollDown(target.mapToGlobal(QPointF(local)), 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.notchesDown == 3; }, 5000)) << target.notchesDown;
    EXPECT_EQ(target.lastAt, local);
    EXPECT_FALSE(poster.scrollDown(target.mapToGlobal(QPointF(local)), 0));
}

} // namespace
