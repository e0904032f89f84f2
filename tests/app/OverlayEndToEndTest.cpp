// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Selections as a user makes them: the area key, a drag and Return; a window click; Escape; the all-in-one
// key.
#include "app/EndToEndSession.h"
#include "app/PatternWindow.h"

#include <QClipboard>

namespace {

using namespace quillo::test;
using OverlayEndToEndTest = EndToEndTest;

TEST_F(OverlayEndToEndTest, DragAndReturnSaveExactlyThosePixels)
{
    PatternWindow pattern(QRect(0, 40, 1200, 800));
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
    ASSERT_TRUE(overlayShown());
    drag({100, 100}, {500, 400});
    QThread::msleep(300);
    saveScreenshot(QStringLiteral("overlay-area-selection.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    ASSERT_EQ(image.size(), QSize(400, 300));
    for (const QPoint at : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299), QPoint(200, 150)})
        EXPECT_EQ(image.pixel(at), patternAt(100 + at.x(), 100 + at.y())) << at.x() << "," << at.y();
}

// The scrolling capture from its key: the area is chosen in the overlay, the capture's panel shows, and
// Return typed while another program has the keyboard finishes it; nothing scrolled, so the picture is the
// area itself.
TEST_F(OverlayEndToEndTest, ScrollingCaptureOfAnAreaFinishesOnReturn)
{
    PatternWindow pattern(QRect(0, 40, 1200, 800));
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("shortcut_scrollingCapture"), QStringLiteral("Ctrl+Shift+8"));
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+8")});
    ASSERT_TRUE(overlayShown());
    drag({100, 100}, {500, 400});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // The panel below the area: centred under it, narrower than the display.
    ASSERT_TRUE(waitForWindow(QStringLiteral("Quillo"), [](const QRect &r) {
        return r.top() > 400 && r.top() < 500 && std::abs(r.center().x() - 300) < 10 && r.width() < 800;
    })) << QDebug::toString(visibleWindows(QStringLiteral("Quillo"))).toStdString();
    QThread::msleep(300);
    saveScreenshot(QStringLiteral("scrolling-capture-panel.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    ASSERT_EQ(image.size(), QSize(400, 300));
    for (const QPoint at : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299), QPoint(200, 150)})
        EXPECT_EQ(image.pixel(at), patternAt(100 + at.x(), 100 + at.y())) << at.x() << "," << at.y();
}

TEST_F(OverlayEndToEndTest, EscapeLeavesClipboardAndFolderAsTheyWere)
{
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    run(QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("echo -n before | xclip -selection clipboard")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
    ASSERT_TRUE(overlayShown());
    drag({300, 300}, {600, 500});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil(
        [] { return !visibleWindows(QStringLiteral("Quillo")).contains(QRect(0, 0, 1920, 1080)); }));
    QThread::msleep(500);
    EXPECT_TRUE(exported().isEmpty());
    EXPECT_EQ(run(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}),
              QStringLiteral("before"));
}

TEST_F(OverlayEndToEndTest, AClickInWindowModeCapturesThatWindow)
{
    PatternWindow target(QRect(300, 200, 500, 400), true);
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    QThread::msleep(300);
    const QRect frame = target.frameGeometry();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
    ASSERT_TRUE(overlayShown());
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()),
             QString::number(frame.center().y())});
    QThread::msleep(500); // the window list loads in the background
    xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x() + 5),
             QString::number(frame.center().y())});
    QThread::msleep(200);
    saveScreenshot(QStringLiteral("overlay-window-highlight.png"));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    // With its shadow (the default): larger than the window's frame, the body inside it.
    EXPECT_GT(image.width(), frame.width());
    EXPECT_GT(image.height(), frame.height());
}

TEST_F(OverlayEndToEndTest, AllInOneKeyShowsTheBarAndEscapeClosesIt)
{
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+5")});
    ASSERT_TRUE(overlayShown());
    const std::optional<QRect> bar = waitForWindow(QStringLiteral("Quillo"), [](const QRect &r) {
        return r.height() < 300 && r.width() > 300 && r.bottom() > 700;
    });
    ASSERT_TRUE(bar) << "no all-in-one bar";
    QThread::msleep(400);
    saveScreenshot(QStringLiteral("all-in-one-bar-live.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil(
        [] { return !visibleWindows(QStringLiteral("Quillo")).contains(QRect(0, 0, 1920, 1080)); }));
}

} // namespace
