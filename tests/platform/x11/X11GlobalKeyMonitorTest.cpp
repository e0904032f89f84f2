// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11GlobalKeyMonitor.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Keys typed through the X server (XTest) with no window of ours focused: only a global observer sees them.
void type(const char *key)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)}),
              0);
}

TEST(X11GlobalKeyMonitorTest, SeesEscapeOnlyAndOnlyWhileWatching)
{
    X11GlobalKeyMonitor monitor;
    ASSERT_TRUE(monitor.available()) << "run under an X server with XInput 2";
    int first = 0;
    ASSERT_TRUE(monitor.watchEscape([&] { ++first; }));
    type("a");
    type("shift+Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return first == 1; }, 5000)) << "first";
    type("Return");
    type("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return first == 2; }, 5000)) << "first";

    monitor.stopWatching();
    type("Escape");
    // A second watch is the barrier: once it has seen its Escape, the one typed before it has arrived too.
    int second = 0;
    ASSERT_TRUE(monitor.watchEscape([&] { ++second; }));
    type("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return second == 1; }, 5000)) << "second";
    EXPECT_EQ(first, 2) << "nothing reaches a finished watch";
}

TEST(X11GlobalKeyMonitorTest, AHandlerMayEndItsOwnWatch)
{
    X11GlobalKeyMonitor monitor;
    ASSERT_TRUE(monitor.available());
    int presses = 0;
    ASSERT_TRUE(monitor.watchEscape([&] {
        ++presses;
        monitor.stopWatching();
    }));
    type("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, 5000)) << "presses";
}

} // namespace
