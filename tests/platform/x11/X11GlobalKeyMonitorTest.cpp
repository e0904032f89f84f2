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

TEST(X11GlobalKeyMonitorTest, TellsEscapeFromReturnAndKeypadEnter)
{
    using Key = GlobalKeyMonitor::Key;
    X11GlobalKeyMonitor monitor;
    ASSERT_TRUE(monitor.available());
    QList<Key> seen;
    ASSERT_TRUE(monitor.watchEscapeAndConfirm([&](Key key) { seen << key; }));
    // "a" between two watched keys: when the second arrives, the first would have been seen before it.
    const struct
    {
        const char *keys;
        Key expected;
    } rows[] = {{"Return", Key::confirm}, {"Escape", Key::escape}, {"a KP_Enter", Key::confirm}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.keys);
        const qsizetype before = seen.size();
        for (const QString &key : QString::fromLatin1(row.keys).split(QLatin1Char(' ')))
            type(key.toLatin1().constData());
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() > before; }, 5000));
        EXPECT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.last(), row.expected);
    }
}

} // namespace
