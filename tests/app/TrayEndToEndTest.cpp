// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a real X session with a tray host (trayer): the icon appears, a click opens the menu, a
// second start hands over and exits, and Quit from the menu ends the process leaving nothing behind.
#include "app/EndToEndSession.h"

namespace {

using namespace quillo::test;
using TrayEndToEndTest = EndToEndTest;

TEST_F(TrayEndToEndTest, TrayIconMenuHandOverAndQuit)
{
    startQuillo(m_quillo, {});
    // The icon is embedded in trayer's panel along the top edge.
    const std::optional<QRect> icon =
        waitForWindow(anyRole, [](const QRect &r) { return r.top() < 40 && r.width() <= 48; });
    ASSERT_TRUE(icon) << "no tray icon appeared";
    saveScreenshot(QStringLiteral("tray-icon.png"));

    // A second start, without and with a file, hands over to the running instance and exits 0.
    for (const QStringList &arguments :
         {QStringList{}, QStringList{m_root.filePath(QStringLiteral("shot.png"))}}) {
        QProcess second;
        startQuillo(second, arguments);
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(m_quillo.state(), QProcess::Running);
    }

    // The menu: at least 264 points wide, and tall enough for its rows (captures, tools, settings and quit).
    const std::optional<QRect> menu =
        openStatusMenu(*icon, [](const QRect &r) { return r.width() >= 264 && r.height() >= 400; });
    ASSERT_TRUE(menu) << "the menu did not open";
    saveScreenshot(QStringLiteral("tray-menu.png"));

    // The last row is "Quit Quillo": Up from the top of the menu selects it.
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up")});
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(m_quillo.waitForFinished(10000)) << "Quit did not end the process";
    EXPECT_EQ(m_quillo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_quillo.exitCode(), 0);
    // Nothing left behind in the runtime folder: no socket, no lock, no temporary files.
    EXPECT_EQ(filesUnder(runFolder() + QStringLiteral("/quillo-instance")), QStringList());
    EXPECT_EQ(filesUnder(runFolder() + QStringLiteral("/quillo")), QStringList());
    // The first launch asked to start at login.
    EXPECT_TRUE(QFile::exists(m_root.filePath(QStringLiteral("config/autostart/quillo.desktop"))));
}

TEST_F(TrayEndToEndTest, TerminationSignalTakesTheQuitPath)
{
    startQuillo(m_quillo, {});
    ASSERT_TRUE(waitForWindow(anyRole, [](const QRect &r) { return r.top() < 40; }));
    m_quillo.terminate();
    ASSERT_TRUE(m_quillo.waitForFinished(10000));
    EXPECT_EQ(m_quillo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(filesUnder(runFolder() + QStringLiteral("/quillo-instance")), QStringList());
}

TEST_F(TrayEndToEndTest, CrashedInstanceLeavesNothingThatBlocksTheNextStart)
{
    startQuillo(m_quillo, {});
    ASSERT_TRUE(waitForWindow(anyRole, [](const QRect &r) { return r.top() < 40; }));
    m_quillo.kill(); // no clean-up at all: socket and lock stay behind
    ASSERT_TRUE(m_quillo.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(runFolder() + QStringLiteral("/quillo-instance/instance.socket")));

    startQuillo(m_quillo, {});
    ASSERT_TRUE(waitForWindow(anyRole, [](const QRect &r) { return r.top() < 40; }))
        << "a new instance did not take over";
    // Nothing to wait on for a handover that does not happen: one that had handed over instead would have
    // exited by now.
    QThread::msleep(500);
    EXPECT_EQ(m_quillo.state(), QProcess::Running);
}

} // namespace
