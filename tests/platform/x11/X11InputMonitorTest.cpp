// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's input as the recording overlays see it: pointer moves, clicks and typed keys made with
// xdotool (XTest) reach the monitor while it runs, and nothing after it stops.
#include "platform/x11/X11InputMonitor.h"
#include "support/WaitUntil.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace quillo;
using quillo::test::waitUntil;

void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(5000);
}

struct Seen
{
    QList<QPointF> moves;
    QList<QPointF> clicks;
    QString typed;
};

void observe(X11InputMonitor &monitor, Seen &seen)
{
    QObject::connect(&monitor, &InputMonitor::pointerMoved, &monitor, [&](QPointF at) { seen.moves << at; });
    QObject::connect(&monitor, &InputMonitor::clicked, &monitor, [&](QPointF at) { seen.clicks << at; });
    QObject::connect(&monitor, &InputMonitor::keyPressed, &monitor,
                     [&](const KeyPress &key) { seen.typed += key.text; });
}

TEST(X11InputMonitor, SeesMovesClicksAndKeysOnlyWhileRunning)
{
    X11InputMonitor monitor;
    Seen seen;
    observe(monitor, seen);
    ASSERT_TRUE(monitor.start());
    // A warp (xdotool's mousemove) is no device input and gives no raw event; a relative move is the hand's.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200")});
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("10"), QStringLiteral("10")});
    ASSERT_TRUE(waitUntil([&] { return !seen.moves.isEmpty() && seen.moves.last() == QPointF(310, 210); }))
        << "no pointer move";
    // Moves close together still end where the pointer rests.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("480")});
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("5"), QStringLiteral("5"),
             QStringLiteral("mousemove_relative"), QStringLiteral("5"), QStringLiteral("5")});
    EXPECT_TRUE(waitUntil([&] { return seen.moves.last() == QPointF(650, 490); }))
        << "the last move was lost: " << seen.moves.last().x() << "," << seen.moves.last().y();
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return !seen.clicks.isEmpty(); }));
    EXPECT_EQ(seen.clicks.last(), QPointF(650, 490));
    xdotool({QStringLiteral("type"), QStringLiteral("ab")});
    EXPECT_TRUE(waitUntil([&] { return seen.typed == QStringLiteral("ab"); })) << seen.typed.toStdString();

    monitor.stop();
    seen = {};
    xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")});
    xdotool({QStringLiteral("type"), QStringLiteral("c")});
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.moves.isEmpty() && seen.typed.isEmpty()) << "input seen after stop";
}

} // namespace
