// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Fullscreen captures on two monitors (L 1920x1080 primary, R 1280x720 to its right).
#include "app/EndToEndSession.h"
#include "app/PatternWindow.h"

namespace {

using namespace quillo::test;
using CaptureDualEndToEndTest = EndToEndTest;

TEST_F(CaptureDualEndToEndTest, AllScreensOneFileEach)
{
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("fullscreenMode"), QStringLiteral("All screens, one file each"));
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    const QStringList files = waitForExports(2);
    ASSERT_EQ(files.size(), 2);
    QList<QSize> sizes;
    for (const QString &name : files)
        sizes << exportedImage(name).size();
    EXPECT_TRUE(sizes.contains(QSize(1920, 1080)));
    EXPECT_TRUE(sizes.contains(QSize(1280, 720)));
}

TEST_F(CaptureDualEndToEndTest, TheScreenPickerTakesTheDisplayClicked)
{
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("fullscreenMode"), QStringLiteral("Choose a screen"));
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    ASSERT_TRUE(waitForSettledWindow("hud", [](const QRect &r) {
        return r.left() >= 1920 && r.width() > 200;
    })) << "no picker on the right-hand display";
    saveScreenshot(QStringLiteral("screen-picker-live.png"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("2500"), QStringLiteral("400"),
             QStringLiteral("click"), QStringLiteral("1")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(exportedImage(files.first()).size(), QSize(1280, 720));
}

TEST_F(CaptureDualEndToEndTest, ADragOnTheRightHandDisplayTakesItsPixels)
{
    PatternWindow pattern(QRect(1920, 0, 1280, 720));
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+4")});
    // A drag sent before the overlay holds the pointer would reach the window below.
    ASSERT_TRUE(overlayHoldsInput(QRect(1920, 0, 1280, 720)));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("2000"), QStringLiteral("100")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("2150"), QStringLiteral("200")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("2300"), QStringLiteral("300")});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    ASSERT_EQ(image.size(), QSize(300, 200));
    for (const QPoint at : {QPoint(0, 0), QPoint(299, 199), QPoint(150, 100)})
        EXPECT_EQ(image.pixel(at), patternAt(2000 + at.x(), 100 + at.y())) << at.x() << "," << at.y();
}

} // namespace
