// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbFrameStream.h"
#include "platform/x11/CaptureExclusionMark.h"
#include "support/TestWindows.h"
#include "support/WaitUntil.h"

#include <QThread>

#include <xcb/shape.h>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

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

// Another program counting at 60 frames a second on its own clock, whatever the stream does. A count is
// two rows of 16 cells, its bits and the bits of a hash of it; only the cells that change are painted (one
// small damaged rectangle each), both rows in one server grab, so every screen state is a whole count.
class CounterClient
{
public:
    static constexpr int cell = 8;
    static constexpr int bits = 16;
    static QSize size() { return {bits * cell, 2 * cell}; }
    static quint32 hash(quint32 count) { return (count * 40503u) & 0xffffu; }

    explicit CounterClient(QPoint at) : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {0x000000, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(at.x()),
                          int16_t(at.y()), uint16_t(size().width()), uint16_t(size().height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        m_white = xcb_generate_id(m_connection);
        const uint32_t white = 0xffffff;
        xcb_create_gc(m_connection, m_white, m_window, XCB_GC_FOREGROUND, &white);
        m_black = xcb_generate_id(m_connection);
        const uint32_t black = 0x000000;
        xcb_create_gc(m_connection, m_black, m_window, XCB_GC_FOREGROUND, &black);
        xcb_map_window(m_connection, m_window);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~CounterClient()
    {
        if (m_thread.joinable())
            m_thread.join();
        xcb_disconnect(m_connection);
    }
    // Counts from 1 to last, one a 60th of a second, then stops.
    void run(quint32 last)
    {
        m_thread = std::thread([this, last] {
            auto due = std::chrono::steady_clock::now();
            for (quint32 n = 1; n <= last; ++n) {
                due += std::chrono::nanoseconds(1'000'000'000 / 60);
                std::this_thread::sleep_until(due);
                draw(n - 1, n);
            }
            m_done = true;
        });
    }
    bool done() const { return m_done; }

    // The count a picture of the window at origin shows, or none when its two rows do not agree.
    static std::optional<quint32> read(const QImage &frame, QPoint origin)
    {
        quint32 rows[2] = {0, 0};
        for (int row = 0; row < 2; ++row)
            for (int bit = 0; bit < bits; ++bit)
                if (test::rgbAt(frame, origin.x() + bit * cell + cell / 2,
                                origin.y() + row * cell + cell / 2) == 0xffffff)
                    rows[row] |= 1u << bit;
        return hash(rows[0]) == rows[1] ? std::optional(rows[0]) : std::nullopt;
    }

private:
    void draw(quint32 from, quint32 to)
    {
        std::vector<xcb_rectangle_t> white, black;
        const quint32 rows[2][2] = {{from, to}, {hash(from), hash(to)}};
        for (int row = 0; row < 2; ++row)
            for (int bit = 0; bit < bits; ++bit)
                if (((rows[row][0] ^ rows[row][1]) >> bit) & 1)
                    ((rows[row][1] >> bit) & 1 ? white : black)
                        .push_back({int16_t(bit * cell), int16_t(row * cell), cell, cell});
        xcb_grab_server(m_connection);
        if (!white.empty())
            xcb_poly_fill_rectangle(m_connection, m_window, m_white, uint32_t(white.size()), white.data());
        if (!black.empty())
            xcb_poly_fill_rectangle(m_connection, m_window, m_black, uint32_t(black.size()), black.data());
        xcb_ungrab_server(m_connection);
        xcb_flush(m_connection);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_white = 0;
    xcb_gcontext_t m_black = 0;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
};

// Frames held downstream the way the writer holds them (the last two), so the stream takes its buffers in
// turn; what each showed is read as it arrives.
class HeldCounts
{
public:
    explicit HeldCounts(QPoint origin) : m_origin(origin) {}
    FrameStream::Sink sink()
    {
        return [this](StreamFrame frame) {
            std::lock_guard lock(m_mutex);
            m_counts.push_back(CounterClient::read(frame.image, m_origin));
            m_held.push_back(std::move(frame.image));
            if (m_held.size() > 2)
                m_held.pop_front();
        };
    }
    std::vector<std::optional<quint32>> counts()
    {
        std::lock_guard lock(m_mutex);
        return m_counts;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_held.clear();
    }

private:
    QPoint m_origin;
    std::mutex m_mutex;
    std::deque<QImage> m_held;
    std::vector<std::optional<quint32>> m_counts;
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

// Cuts a window to rects (window coordinates) with the SHAPE extension, as a panel cut to its pill is.
void cutTo(TestWindows &owner, xcb_window_t window, const std::vector<xcb_rectangle_t> &rects)
{
    xcb_shape_rectangles(owner.connection(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, uint32_t(rects.size()), rects.data());
    owner.sync();
}

TEST_F(XcbFrameStreamTest, OurMarkedPanelIsNotInTheFrames)
{
    struct Case
    {
        const char *name;
        std::vector<xcb_rectangle_t> shape; // empty: unshaped
        QPoint probe;                       // where the panel shows on the screen
    };
    const Case cases[] = {
        {"whole panel", {}, QPoint(70, 70)},
        // Only the shape is rebuilt: it must land where the server shows it.
        {"cut to a part", {{30, 10, 20, 20}}, QPoint(80, 60)},
    };
    show(m_windows, QRect(0, 0, 300, 300), blue);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestWindows ours;
        const xcb_window_t panel = show(ours, QRect(40, 40, 60, 60), red);
        if (!c.shape.empty())
            cutTo(ours, panel, c.shape);
        CaptureExclusionMark::set(ours.connection(), panel, true);
        ours.sync();
        Collected collected;
        auto s = stream(QRect(0, 0, 200, 200), false, ours.connection());
        ASSERT_EQ(s->start(collected.sink()), QString());
        ASSERT_TRUE(waitUntil([&] { return collected.count() >= 1; }));
        s->stop();
        const QImage frame = collected.frames().front();
        EXPECT_EQ(rgbAt(frame, c.probe.x(), c.probe.y()), blue)
            << "the panel's place shows what lies beneath";
    }
}

// A panel that waits cut to nothing (the keystroke pill's between keys) is rebuilt nowhere: the frames copy
// what changed on the screen and nothing for the panel, whose rectangle is most of the region.
TEST_F(XcbFrameStreamTest, OurPanelCutToNothingCostsTheFramesNothing)
{
    show(m_windows, QRect(0, 0, 400, 300), 0x404040);
    const QPoint origin(100, 120);
    CounterClient client(origin + QPoint(20, 20));
    TestWindows ours;
    const QRect panelRect(40, 40, 320, 200);
    const xcb_window_t panel = show(ours, panelRect, red);
    cutTo(ours, panel, {{-1, -1, 1, 1}});
    CaptureExclusionMark::set(ours.connection(), panel, true);
    ours.sync();
    const QRect region(20, 20, 360, 260);
    auto s = stream(region, false, ours.connection());
    // What each frame copied from the screen, and the counts seen through the panel.
    std::mutex mutex;
    std::vector<quint64> copied;
    std::vector<std::optional<quint32>> counts;
    quint64 total = 0;
    ASSERT_EQ(s->start([&](StreamFrame frame) {
        std::lock_guard lock(mutex);
        copied.push_back(s->copiedPixels() - total);
        total = s->copiedPixels();
        counts.push_back(CounterClient::read(frame.image, origin));
    }),
              QString());
    const auto lastCount = [&] {
        std::lock_guard lock(mutex);
        return counts.empty() ? std::nullopt : counts.back();
    };
    ASSERT_TRUE(waitUntil([&] { return lastCount().has_value(); }));
    constexpr quint32 last = 60;
    client.run(last);
    ASSERT_TRUE(waitUntil([&] { return client.done(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return lastCount() == last; })) << "the counter shows through the panel";
    s->stop();
    std::lock_guard lock(mutex);
    ASSERT_GT(copied.size(), size_t(10));
    // The screen shown where the panel was cut away reaches each of the stream's buffers once; after that
    // only the counter's cells. Rebuilt, the panel would come back every frame.
    const quint64 panelPixels = quint64(panelRect.width()) * quint64(panelRect.height());
    const auto large = std::count_if(copied.begin(), copied.end(),
                                     [&](quint64 pixels) { return pixels >= panelPixels / 2; });
    EXPECT_LE(large, XcbFrameStream::bufferCount);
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

TEST_F(XcbFrameStreamTest, AFreeRunningCounterComesOutWholeAndNeverStaleCopyingOnlyWhatChanged)
{
    show(m_windows, QRect(0, 0, 400, 300), 0x404040);
    const QPoint origin(100, 120); // the counter's place in the region
    CounterClient client(origin + QPoint(20, 20));
    HeldCounts held(origin);
    const QRect region(20, 20, 360, 260);
    auto s = stream(region, false);
    ASSERT_EQ(s->start(held.sink()), QString());
    ASSERT_TRUE(waitUntil([&] { return !held.counts().empty(); }));
    constexpr quint32 last = 180;
    client.run(last);
    ASSERT_TRUE(waitUntil([&] { return client.done(); }, 10000));
    // The last count comes out even while the frames before it are still held.
    EXPECT_TRUE(waitUntil([&] { return held.counts().back() == last; }));
    s->stop();
    held.release();

    const auto counts = held.counts();
    quint32 previous = 0;
    size_t whole = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(counts[i]) << "a frame mixing two counts";
        EXPECT_GE(*counts[i], previous) << "a stale part of an older count";
        previous = *counts[i];
        ++whole;
    }
    EXPECT_GT(whole, size_t(last / 3)) << "the stream kept up with the counter";
    // The first frame is the whole region; after it, only the cells that changed.
    const quint64 area = quint64(region.width()) * quint64(region.height());
    EXPECT_LT(s->copiedPixels(), area + quint64(counts.size()) * area / 20);
}

} // namespace
} // namespace quillo
