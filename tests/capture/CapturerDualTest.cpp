// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/Capturer.h"
#include "capture/CombinedScreensCapture.h"
#include "capture/ScreenCatalog.h"
#include "platform/x11/X11Platform.h"
#include "support/FakeSoundEffects.h"
#include "support/TestWindows.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::TestWindows;
using test::waitUntil;

constexpr quint32 red = 0xff0000, blue = 0x0000ff;

// Two monitors: L 1920 x 1080 at the origin (primary), R 1280 x 720 to its right; either may be scaled
// (QT_SCREEN_SCALE_FACTORS), so areas are given in points and checked in pixels.
class CapturerDualTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_platform = X11Platform::create();
        ASSERT_NE(m_platform, nullptr);
        m_capturer = std::make_unique<Capturer>(m_platform->screenGrabber(), m_platform->windowList());
        m_displays = ScreenCatalog::displays();
        ASSERT_EQ(m_displays.size(), 2);
        const double s = m_displays[1].scale;
        ASSERT_EQ(m_displays[1].frame, QRectF(1920, 0, 1280 / s, 720 / s));
    }

    xcb_window_t show(const TestWindows::Spec &spec)
    {
        const xcb_window_t window = m_windows.create(spec);
        EXPECT_TRUE(waitUntil([&] { return m_windows.isViewable(window); }));
        m_windows.sync();
        return window;
    }
    std::optional<QImage> capture(const DisplayInfo &display, std::optional<QRectF> rect = std::nullopt)
    {
        std::optional<QImage> image;
        m_capturer->captureArea(display, rect, std::nullopt, {},
                                [&](CaptureOutcome<QImage> outcome) { image = outcome.value; });
        return image;
    }

    std::unique_ptr<X11Platform> m_platform;
    std::unique_ptr<Capturer> m_capturer;
    QList<DisplayInfo> m_displays;
    TestWindows m_windows;
};

TEST_F(CapturerDualTest, SecondMonitorAndItsWindows)
{
    show({QRect(2000, 100, 50, 50), red, false});
    const xcb_window_t window = show({QRect(2300, 300, 240, 160), blue, true, "Right"});
    const double s = m_displays[1].scale;
    ASSERT_TRUE(waitUntil([&] {
        const auto image = capture(m_displays[1], QRectF(80 / s, 100 / s, 1 / s, 1 / s));
        return image && image->size() == QSize(1, 1) && (image->pixel(0, 0) & 0xffffff) == red;
    }));
    // The red square's last pixel and the one past it, in points of R.
    const auto edge = capture(m_displays[1], QRectF(129 / s, 149 / s, 2 / s, 2 / s));
    ASSERT_TRUE(edge);
    ASSERT_EQ(edge->size(), QSize(2, 2));
    EXPECT_EQ(edge->pixel(0, 0) & 0xffffff, red);
    EXPECT_NE(edge->pixel(1, 1) & 0xffffff, red);

    const auto right = capture(m_displays[1]);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->size(), QSize(1280, 720));
    EXPECT_EQ(right->pixel(80, 100) & 0xffffff, red);
    EXPECT_EQ(right->pixel(129, 149) & 0xffffff, red);
    EXPECT_NE(right->pixel(130, 150) & 0xffffff, red);
    const auto left = capture(m_displays[0]);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->size(), QSize(1920, 1080));

    std::optional<Capturer::WindowImage> shot;
    m_capturer->captureWindow(windowHandle(window), false, ColorProfile::srgb,
                              [&](CaptureOutcome<Capturer::WindowImage> outcome) { shot = outcome.value; });
    ASSERT_TRUE(shot);
    const QPoint client =
        m_windows.position(window) -
        m_platform->connection().geometry(*m_platform->connection().toplevel(window))->topLeft();
    EXPECT_EQ(shot->image.pixel(client + QPoint(120, 80)), 0xff000000u | blue);

    std::optional<Capturer::Content> content;
    m_capturer->shareableContent([&](CaptureOutcome<Capturer::Content> outcome) { content = outcome.value; });
    ASSERT_TRUE(content);
    const QList<CapturableWindow> windows = m_capturer->capturableWindows(*content);
    const auto found = std::find_if(windows.cbegin(), windows.cend(), [&](const CapturableWindow &w) {
        return w.windowID == windowHandle(window);
    });
    ASSERT_NE(found, windows.cend());
    EXPECT_TRUE(m_displays[1].frame.contains(found->frame));
}

TEST_F(CapturerDualTest, CombinedScreensOnTheRealDisplays)
{
    show({QRect(0, 0, 1920, 1080), red, false});
    show({QRect(1920, 0, 1280, 720), blue, false});
    ASSERT_TRUE(waitUntil([&] {
        const auto image = capture(m_displays[1], QRectF(0, 0, 1, 1));
        return image && (image->pixel(0, 0) & 0xffffff) == blue;
    }));
    std::shared_ptr<CaptureResult> result;
    test::FakeSoundEffects sounds;
    CombinedScreensCapture combined(*m_capturer, sounds, nullptr);
    QObject::connect(&combined, &CombinedScreensCapture::failed, [](const CaptureFailure &failure) {
        ADD_FAILURE() << failure.description.toStdString();
    });
    QObject::connect(&combined, &CombinedScreensCapture::captured,
                     [&](std::shared_ptr<CaptureResult> delivered) { result = std::move(delivered); });
    combined.run(m_displays);
    ASSERT_TRUE(waitUntil([&] { return result != nullptr; }));
    // H = 1080: L is 1920 wide, R 1280 / 720 x 1080 = 1920; gap 76, margin 194.
    const QImage image = result->image();
    EXPECT_EQ(image.size(), QSize(2 * 194 + 76 + 1920 + 1920, 2 * 194 + 1080));
    EXPECT_EQ(image.pixel(194 + 960, 194 + 540) & 0xffffff, red);
    EXPECT_EQ(image.pixel(194 + 1920 + 76 + 960, 194 + 540) & 0xffffff, blue);
    // Points: a display at twice the pixels per point covers half as many of them.
    EXPECT_EQ(result->screenRect(), m_displays[0].frame.united(m_displays[1].frame));
    EXPECT_EQ(result->scale(), std::max(m_displays[0].scale, m_displays[1].scale));
}

} // namespace
} // namespace quillo
