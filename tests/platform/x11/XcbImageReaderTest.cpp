// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbImageReader.h"
#include "platform/x11/X11Platform.h"
#include "support/TestWindows.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

namespace quillo {
namespace {

using namespace test;

// Reads of a red window on the root: large ones through lent shared-memory segments, small ones plain.
class XcbImageReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_platform = X11Platform::create();
        ASSERT_NE(m_platform, nullptr) << "needs the xcb platform";
        const xcb_window_t window = m_windows.create({m_area, red, false});
        ASSERT_TRUE(waitUntil([&] { return m_windows.isViewable(window); }));
        m_reader = std::make_unique<XcbImageReader>(m_platform->connection());
        ASSERT_TRUE(m_reader->usesSharedMemory());
        ASSERT_TRUE(waitUntil([&] {
            const auto probe = read(QRect(m_area.topLeft(), QSize(1, 1)));
            return probe && rgbAt(*probe, 0, 0) == red;
        }));
    }

    std::optional<QImage> read(const QRect &rect)
    {
        return m_reader->read(m_platform->connection().root(), rect,
                              m_platform->connection().screen()->root_depth);
    }
    std::optional<QImage> readLarge() { return read(m_area); }
    const XcbSharedSegmentPool &pool() const { return *m_reader->segments(); }

    // Every stored pixel red and opaque: the server leaves the padding byte of a 24-bit pixel undefined
    // (QImage::pixel would hide it).
    static bool allOpaqueRed(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            if (!std::all_of(row, row + image.width(),
                             [](quint32 pixel) { return pixel == (0xff000000u | red); }))
                return false;
        }
        return true;
    }

    const QRect m_area{200, 200, 300, 200}; // 240 KB: large enough to be worth a segment
    std::unique_ptr<X11Platform> m_platform;
    TestWindows m_windows;
    std::unique_ptr<XcbImageReader> m_reader;
};

// The caller's requests go once whichever way the read takes, also when it fails or never asks the server.
TEST_F(XcbImageReaderTest, RequestsSentAlongGoOnceOnEveryWay)
{
    xcb_connection_t *c = m_platform->connection().get();
    const xcb_window_t root = m_platform->connection().root();
    const int depth = m_platform->connection().screen()->root_depth;
    struct Row
    {
        const char *name;
        xcb_drawable_t drawable;
        QRect rect;
        int depth;
        bool answered;
    };
    const Row rows[] = {
        {"shared segment", root, m_area, depth, true},
        {"plain reply", root, QRect(210, 210, 20, 20), depth, true},
        {"a drawable that is gone, every way tried", 0x3fffff01, m_area, depth, false},
        {"a depth we cannot read", root, m_area, 8, false},
        {"an empty area", root, QRect(210, 210, 0, 20), depth, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int sent = 0;
        xcb_get_input_focus_cookie_t cookie{};
        const auto image = m_reader->read(row.drawable, row.rect, row.depth, [&] {
            ++sent;
            cookie = xcb_get_input_focus(c);
        });
        EXPECT_EQ(image.has_value(), row.answered);
        ASSERT_EQ(sent, 1);
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            xcb_get_input_focus_reply(c, cookie, nullptr), &std::free);
        EXPECT_NE(reply, nullptr);
    }
}

TEST_F(XcbImageReaderTest, PixelsAreExactAndOpaqueOnBothPaths)
{
    struct Row
    {
        const char *name;
        QRect rect;
        int lent;
    };
    for (const Row &row :
         {Row{"shared segment", m_area, 1}, Row{"plain reply", QRect(210, 210, 20, 20), 0}}) {
        SCOPED_TRACE(row.name);
        const auto image = read(row.rect);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), row.rect.size());
        EXPECT_EQ(image->format(), QImage::Format_RGB32);
        EXPECT_TRUE(allOpaqueRed(*image));
        EXPECT_EQ(pool().lentCount(), row.lent);
    }
}

TEST_F(XcbImageReaderTest, SegmentsAreLentPerImageAndComeBackWhenReleased)
{
    auto first = readLarge();
    ASSERT_TRUE(first);
    const uchar *firstPixels = first->constBits();
    auto second = readLarge();
    ASSERT_TRUE(second);
    EXPECT_NE(second->constBits(), firstPixels) << "an image in flight keeps its own segment";
    EXPECT_EQ(pool().lentCount(), 2);

    // A copy shares the segment; it comes back only with the last of them.
    QImage copy = *first;
    first.reset();
    EXPECT_EQ(pool().lentCount(), 2);
    EXPECT_TRUE(allOpaqueRed(copy));
    copy = QImage();
    EXPECT_EQ(pool().lentCount(), 1);
    EXPECT_EQ(pool().idleCount(), 1);

    const auto third = readLarge();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->constBits(), firstPixels) << "the returned segment is reused";
    EXPECT_TRUE(allOpaqueRed(*third));
    EXPECT_EQ(pool().idleCount(), 0);
}

// A picture drawn into another and dropped at once takes a larger waiting segment rather than fault in a new
// one; one that is kept does not hold a segment twice its size.
TEST_F(XcbImageReaderTest, BriefReadsBorrowLargerWaitingSegments)
{
    const uchar *large = readLarge()->constBits(); // its segment waits once the image is gone
    ASSERT_EQ(pool().idleCount(), 1);
    const QRect small(m_area.topLeft(), QSize(200, 100)); // 80 KB: a segment's worth, under half of the large
    const xcb_window_t root = m_platform->connection().root();
    const int depth = m_platform->connection().screen()->root_depth;
    {
        const auto brief = m_reader->read(root, small, depth, {}, XcbSharedSegmentPool::Use::brief);
        ASSERT_TRUE(brief);
        EXPECT_EQ(brief->constBits(), large);
        EXPECT_EQ(brief->size(), small.size());
        EXPECT_TRUE(allOpaqueRed(*brief));
    }
    const auto kept = m_reader->read(root, small, depth);
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->constBits(), large);
    EXPECT_TRUE(allOpaqueRed(*kept));
}

// A new segment's pages are in place when it is made, so the first reader of a frame in it (the recording's
// writer, against its frame clock) does not fault them in one by one.
TEST_F(XcbImageReaderTest, NewSegmentsArePopulatedWhenMade)
{
    constexpr size_t bytes = 4 << 20;
    bool refused = false;
    const auto segment = XcbSharedSegmentPool::attach(m_platform->connection().get(), bytes, refused);
    ASSERT_TRUE(segment) << "refused: " << refused;
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident(bytes / size_t(page));
    ASSERT_EQ(mincore(segment->address, bytes, resident.data()), 0);
    const auto missing =
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return !(r & 1); });
    xcb_shm_detach(m_platform->connection().get(), segment->id);
    shmdt(segment->address);
    EXPECT_EQ(missing, 0) << "of " << resident.size() << " pages";
}

int sharedMappings()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? int(maps.readAll().count("SYSV")) : -1;
}

// Segments left waiting go back to the system after the idle time (on a manual clock), but for the one used
// last, which the next read takes.
TEST_F(XcbImageReaderTest, IdleSegmentsAreGivenUpAfterTheIdleTimeButTheLastUsed)
{
    std::chrono::steady_clock::time_point now{};
    m_reader = std::make_unique<XcbImageReader>(m_platform->connection(), [&now] { return now; });
    const int mappedBefore = sharedMappings();
    std::optional<QImage> first = readLarge(), second = readLarge();
    ASSERT_TRUE(first && second);
    first.reset();
    EXPECT_FALSE(m_reader->releasePending()) << "one waiting segment is kept anyway";
    now += std::chrono::seconds(5);
    const uchar *lastUsed = second->constBits();
    second.reset();
    ASSERT_EQ(pool().idleCount(), 2);
    EXPECT_EQ(sharedMappings(), mappedBefore + 2);
    EXPECT_TRUE(m_reader->releasePending());

    now += XcbSharedSegmentPool::idleRelease - std::chrono::seconds(6);
    m_reader->releaseIdleSegments();
    EXPECT_EQ(pool().idleCount(), 2) << "given up before its time";
    EXPECT_TRUE(m_reader->releasePending()) << "the release was not asked for again";

    now += std::chrono::seconds(1);
    m_reader->releaseIdleSegments();
    EXPECT_EQ(pool().idleCount(), 1);
    EXPECT_FALSE(m_reader->releasePending());
    EXPECT_EQ(sharedMappings(), mappedBefore + 1) << "the segment is still mapped";

    now += XcbSharedSegmentPool::idleRelease * 10;
    m_reader->releaseIdleSegments();
    EXPECT_EQ(pool().idleCount(), 1) << "the one used last went too";
    const auto again = readLarge();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->constBits(), lastUsed);
    EXPECT_TRUE(allOpaqueRed(*again));
}

TEST_F(XcbImageReaderTest, ImagesReleasedOnOtherThreadsReturnTheirSegments)
{
    std::vector<QImage> images;
    for (int i = 0; i < XcbSharedSegmentPool::maxSegments; ++i) {
        auto image = readLarge();
        ASSERT_TRUE(image);
        images.push_back(std::move(*image));
    }
    std::vector<std::thread> threads;
    for (QImage &image : images)
        threads.emplace_back([held = std::move(image)]() mutable { held = QImage(); });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(pool().lentCount(), 0);
    EXPECT_EQ(pool().idleCount(), XcbSharedSegmentPool::maxIdle) << "the surplus is given up";
    const auto again = readLarge();
    ASSERT_TRUE(again);
    EXPECT_TRUE(allOpaqueRed(*again));
}

TEST_F(XcbImageReaderTest, PoolIsBoundedAndImagesOutliveTheReader)
{
    std::vector<QImage> images;
    for (int i = 0; i < XcbSharedSegmentPool::maxSegments + 2; ++i) {
        auto image = readLarge();
        ASSERT_TRUE(image);
        images.push_back(std::move(*image));
    }
    EXPECT_EQ(pool().lentCount(), XcbSharedSegmentPool::maxSegments) << "the rest are read plainly";
    m_reader.reset();
    for (const QImage &image : images)
        EXPECT_TRUE(allOpaqueRed(image));
    images.clear();
}

} // namespace
} // namespace quillo
