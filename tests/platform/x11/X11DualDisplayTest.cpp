// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11Platform.h"
#include "support/TestWindows.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// The test windows, their marker colours and the wait for a condition.
using namespace test;

// Runs on the two-monitor server, L 1920 x 1080 at the origin and R 1280 x 720 right of it, under any
// QT_SCREEN_SCALE_FACTORS: whatever Qt makes of them in points, the backend addresses each monitor's
// own root pixels.
class X11DualDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_platform = X11Platform::create();
        ASSERT_NE(m_platform, nullptr) << "needs the xcb platform";
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
    }
    void TearDown() override { m_windows.withdrawRootBackground(); }

    // Exactly placed markers: red at L's top-right corner, green and blue at R's top-left and
    // bottom-right corners.
    void showCornerMarkers()
    {
        for (const auto &[rect, rgb] :
             {std::pair{QRect(1916, 0, 4, 4), red}, std::pair{QRect(1920, 0, 4, 4), green},
              std::pair{QRect(3196, 716, 4, 4), blue}}) {
            const xcb_window_t window = m_windows.create({rect, rgb, false});
            ASSERT_TRUE(waitUntil([&] { return m_windows.isViewable(window); }));
        }
        m_windows.sync();
        ASSERT_TRUE(waitUntil([&] {
            const auto root = m_platform->screenGrabber().grabRoot(QRect(3196, 716, 1, 1));
            return root && rgbAt(*root, 0, 0) == blue;
        }));
    }
    ScreenGrab grab(const QString &display, std::optional<QRect> pixels)
    {
        std::optional<ScreenGrab> result;
        m_platform->screenGrabber().grabDisplay(display, pixels, {},
                                                [&](ScreenGrab answer) { result = std::move(answer); });
        EXPECT_TRUE(result) << "X11 answers before the call returns";
        return result.value_or(ScreenGrab::failure(ScreenGrabError::Kind::failed, QStringLiteral("none")));
    }

    std::unique_ptr<X11Platform> m_platform;
    TestWindows m_windows;
};

TEST_F(X11DualDisplayTest, DisplayGrabsAreTheMonitorsOwnPixels)
{
    showCornerMarkers();
    const ScreenGrab right = grab(QStringLiteral("R"), std::nullopt);
    ASSERT_TRUE(right.ok());
    EXPECT_EQ(right.display, QStringLiteral("R"));
    EXPECT_EQ(right.pixels, QRect(0, 0, 1280, 720));
    ASSERT_EQ(right.image.size(), QSize(1280, 720));
    EXPECT_EQ(rgbAt(right.image, 0, 0), green);
    EXPECT_EQ(rgbAt(right.image, 1279, 719), blue);
    EXPECT_EQ(right.image, *m_platform->screenGrabber().grabRoot(QRect(1920, 0, 1280, 720)));

    struct Row
    {
        const char *name;
        const char *display;
        QRect pixels;
        quint32 rgb; // at the area's top-left pixel
    };
    const Row rows[] = {
        {"R's bottom-right corner", "R", {1276, 716, 4, 4}, blue},
        {"R's top-left corner", "R", {0, 0, 2, 2}, green},
        {"L's top-right corner", "L", {1916, 0, 4, 4}, red},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenGrab area = grab(QString::fromLatin1(row.display), row.pixels);
        ASSERT_TRUE(area.ok());
        EXPECT_EQ(area.pixels, row.pixels);
        ASSERT_EQ(area.image.size(), row.pixels.size());
        EXPECT_EQ(rgbAt(area.image, 0, 0), row.rgb);
    }

    const ScreenGrab unplugged = grab(QStringLiteral("HDMI-9"), std::nullopt);
    ASSERT_FALSE(unplugged.ok());
    EXPECT_EQ(unplugged.error->kind, ScreenGrabError::Kind::noDisplay);
}

TEST_F(X11DualDisplayTest, EveryDisplayIsGrabbedInOneCallInTheOrderAsked)
{
    showCornerMarkers();
    std::optional<QList<ScreenGrab>> grabs;
    int completions = 0;
    m_platform->screenGrabber().grabDisplays(
        {QStringLiteral("R"), QStringLiteral("HDMI-9"), QStringLiteral("L")}, {},
        [&](QList<ScreenGrab> answer) {
            ++completions;
            grabs = std::move(answer);
        });
    EXPECT_EQ(completions, 1) << "X11 answers once, before the call returns";
    ASSERT_TRUE(grabs);
    ASSERT_EQ(grabs->size(), 3);
    const ScreenGrab &right = (*grabs)[0];
    ASSERT_TRUE(right.ok());
    EXPECT_EQ(right.display, QStringLiteral("R"));
    EXPECT_EQ(right.pixels, QRect(0, 0, 1280, 720));
    EXPECT_EQ(rgbAt(right.image, 0, 0), green);
    EXPECT_EQ(rgbAt(right.image, 1279, 719), blue);
    EXPECT_EQ(right.image, grab(QStringLiteral("R"), std::nullopt).image);
    ASSERT_FALSE((*grabs)[1].ok());
    EXPECT_EQ((*grabs)[1].error->kind, ScreenGrabError::Kind::noDisplay);
    const ScreenGrab &left = (*grabs)[2];
    ASSERT_TRUE(left.ok());
    EXPECT_EQ(left.display, QStringLiteral("L"));
    EXPECT_EQ(left.pixels, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(rgbAt(left.image, 1919, 0), red);
    EXPECT_EQ(left.image, grab(QStringLiteral("L"), std::nullopt).image);
}

TEST_F(X11DualDisplayTest, WindowsReportTheirDisplayAndPoints)
{
    const xcb_window_t window = m_windows.create({QRect(2000, 100, 200, 100), yellow, false});
    ASSERT_TRUE(waitUntil([&] { return m_windows.isViewable(window); }));
    m_windows.sync();
    std::optional<ScreenGrab> shot;
    m_platform->screenGrabber().grabWindow(windowHandle(window), [&](ScreenGrab answer) { shot = answer; });
    ASSERT_TRUE(shot && shot->ok());
    EXPECT_EQ(shot->display, QStringLiteral("R"));
    EXPECT_EQ(shot->pixels, QRect(80, 100, 200, 100)) << "R's pixels, not the root's";

    // The window list gives frames in points of the display they lie on.
    const QScreen *right = QGuiApplication::screens().at(1);
    ASSERT_EQ(right->name(), QStringLiteral("R"));
    const double s = right->devicePixelRatio();
    const xcb_window_t managed = m_windows.create({QRect(2000, 100, 200, 100), yellow, true, "On R"});
    QRectF frame;
    ASSERT_TRUE(waitUntil([&] {
        for (const WindowRecord &record : m_platform->windowList().windows()) {
            if (record.id == windowHandle(managed) && record.viewable) {
                frame = record.frame;
                return true;
            }
        }
        return false;
    }));
    XcbConnection &x = m_platform->connection();
    const auto root = x.geometry(*x.toplevel(managed));
    ASSERT_TRUE(root);
    EXPECT_EQ(frame,
              QRectF(1920 + (root->x() - 1920) / s, root->y() / s, root->width() / s, root->height() / s));
    EXPECT_TRUE(QRectF(right->geometry()).contains(frame));
}

TEST_F(X11DualDisplayTest, WallpaperOfADisplayIsTheBackgroundUnderItsMonitor)
{
    m_windows.publishRootBackground(
        magenta,
        {{QRect(1920, 0, 1280, 720), yellow}, {QRect(1920, 0, 2, 2), green}, {QRect(3198, 718, 2, 2), blue}});
    m_windows.sync();
    XcbWallpaperSource &source = m_platform->wallpaperSource();
    EXPECT_EQ(source.displayPixelSize(QStringLiteral("R")), QSize(1280, 720));
    EXPECT_EQ(source.displayPixelSize(QStringLiteral("L")), QSize(1920, 1080));
    const auto right = source.drawnWallpaper(QStringLiteral("R"));
    ASSERT_TRUE(right);
    ASSERT_EQ(right->size(), QSize(1280, 720));
    EXPECT_EQ(rgbAt(*right, 0, 0), green);
    EXPECT_EQ(rgbAt(*right, 640, 360), yellow);
    EXPECT_EQ(rgbAt(*right, 1279, 719), blue);
    const auto left = source.drawnWallpaper(QStringLiteral("L"));
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), QSize(1920, 1080));
    EXPECT_EQ(rgbAt(*left, 1919, 0), magenta);
}

} // namespace
} // namespace quillo
