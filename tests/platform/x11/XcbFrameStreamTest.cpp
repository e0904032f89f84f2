// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbFrameStream.h"
#include "platform/x11/CaptureExclusionMark.h"
#include "support/TestWindows.h"
#include "support/WaitUntil.h"

#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

namespace quillo {
namespace {

using namespace test;

// The frames a stream delivered, as the capture thread hands them over.
class Collected
{
public:
    FrameStream::Sink sink()
    {
        return [this](StreamFrame frame) {
            std::lock_guard lock(m_mutex);
            // A copy: the stream's buffer goes back at once, as the writer would give it back.
            m_frames.push_back(frame.image.copy());
            m_times.push_back(frame.hostTime);
        };
    }
    std::vector<QImage> frames()
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    size_t count()
    {
        std::lock_guard lock(m_mutex);
        return m_frames.size();
    }

private:
    std::mutex m_mutex;
    std::vector<QImage> m_frames;
    std::vector<std::chrono::nanoseconds> m_times;
};

class XcbFrameStreamTest : public ::testing::Test
{
protected:
    std::unique_ptr<XcbFrameStream> stream(QRect region, bool cursor, xcb_connection_t *markOwner = nullptr)
    {
        FrameStream::Options options;
        options.pixels = region;
        options.fps = 60;
        options.showCursor = cursor;
        options.showClicks = cursor;
        return std::make_unique<XcbFrameStream>(QByteArray(), markOwner ? markOwner : m_windows.connection(),
                                                region, options);
    }
    void recolour(xcb_window_t window, quint32 rgb)
    {
        xcb_connection_t *c = m_windows.connection();
        xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &rgb);
        xcb_clear_area(c, 0, window, 0, 0, 0, 0);
        xcb_flush(c);
    }
    xcb_window_t show(TestWindows &owner, QRect rect, quint32 rgb)
    {
        const xcb_window_t window = owner.create({rect, rgb, false});
        EXPECT_TRUE(waitUntil([&] { return owner.isViewable(window); }));
        owner.sync();
        return window;
    }

    TestWindows m_windows;
};

TEST_F(XcbFrameStreamTest, AStillScreenGivesNoFramesAfterTheFirst)
{
    show(m_windows, QRect(0, 0, 200, 200), green);
    Collected collected;
    auto s = stream(QRect(20, 20, 100, 80), false);
    ASSERT_EQ(s->start(collected.sink()), QString());
    ASSERT_TRUE(waitUntil([&] { return collected.count() >= 1; }));
    QThread::msleep(500);
    s->stop();
    EXPECT_EQ(collected.count(), 1u);
    const QImage first = collected.frames().front();
    EXPECT_EQ(first.size(), QSize(100, 80));
    EXPECT_EQ(rgbAt(first, 50, 40), green);
}

TEST_F(XcbFrameStreamTest, EveryChangeOfACounterWindowComesOutOnceInOrder)
{
    const xcb_window_t counter = show(m_windows, QRect(0, 0, 120, 120), 0);
    Collected collected;
    auto s = stream(QRect(10, 10, 64, 64), false);
    ASSERT_EQ(s->start(collected.sink()), QString());
    ASSERT_TRUE(waitUntil([&] { return collected.count() >= 1; }));
    // Counts as colours, each shown until the stream has it (as a client drawing at the stream's pace).
    constexpr int counts = 60;
    for (quint32 n = 1; n <= counts; ++n) {
        recolour(counter, n * 0x040404);
        ASSERT_TRUE(waitUntil([&] { return rgbAt(collected.frames().back(), 32, 32) == n * 0x040404; }, 2000))
            << "count " << n;
    }
    QThread::msleep(100);
    s->stop();
    const auto frames = collected.frames();
    std::vector<quint32> seen;
    for (const QImage &frame : frames)
        seen.push_back(rgbAt(frame, 32, 32));
    std::vector<quint32> expected{0};
    for (quint32 n = 1; n <= counts; ++n)
        expected.push_back(n * 0x040404);
    EXPECT_EQ(seen, expected);
}

TEST_F(XcbFrameStreamTest, OurMarkedPanelIsNotInTheFrames)
{
    show(m_windows, QRect(0, 0, 300, 300), blue);
    TestWindows ours;
    const xcb_window_t panel = show(ours, QRect(40, 40, 60, 60), red);
    CaptureExclusionMark::set(ours.connection(), panel, true);
    ours.sync();
    Collected collected;
    auto s = stream(QRect(0, 0, 200, 200), false, ours.connection());
    ASSERT_EQ(s->start(collected.sink()), QString());
    ASSERT_TRUE(waitUntil([&] { return collected.count() >= 1; }));
    s->stop();
    const QImage frame = collected.frames().front();
    EXPECT_EQ(rgbAt(frame, 70, 70), blue) << "the panel's place shows what lies beneath";
}

TEST_F(XcbFrameStreamTest, TheCursorIsDrawnAndAPointerMoveMakesAFrame)
{
    show(m_windows, QRect(0, 0, 300, 300), 0xffffff);
    xcb_connection_t *c = m_windows.connection();
    xcb_warp_pointer(c, XCB_NONE, m_windows.root(), 0, 0, 0, 0, 100, 100);
    xcb_flush(c);
    m_windows.sync();
    Collected collected;
    auto s = stream(QRect(0, 0, 200, 200), true);
    ASSERT_EQ(s->start(collected.sink()), QString());
    ASSERT_TRUE(waitUntil([&] { return collected.count() >= 1; }));
    const size_t before = collected.count();
    xcb_warp_pointer(c, XCB_NONE, m_windows.root(), 0, 0, 0, 0, 60, 60);
    xcb_flush(c);
    EXPECT_TRUE(waitUntil([&] { return collected.count() > before; }));
    s->stop();
    const QImage last = collected.frames().back();
    int marked = 0;
    for (int y = 45; y < 80; ++y) {
        for (int x = 45; x < 80; ++x)
            marked += rgbAt(last, x, y) != 0xffffff;
    }
    EXPECT_GT(marked, 10) << "the cursor's sprite near the pointer";
    EXPECT_EQ(rgbAt(last, 150, 150), 0xffffffu);
}

} // namespace
} // namespace quillo
