// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PipeWireFrameStream.h"
#include "support/PipeWireTestSource.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <ctime>
#include <mutex>
#include <vector>

// Runs inside scripts/wl-session.sh for its PipeWire daemon: the frame stream reads a source of our own by
// its node, through a socket to the daemon, as it reads the portal's.

using namespace quillo;

namespace {

const QSize display(640, 480);

struct Seen
{
    std::mutex mutex;
    std::vector<std::chrono::nanoseconds> stamps;
    int wrongSize = 0;
    int wrongPixels = 0;
};

} // namespace

// The region of a node's frames, warmed up before the remote is known: each frame the region's size, opaque
// and as the source drew it (grey bands: red, green and blue alike), stamps rising, nothing dropped, and the
// stream's own time counted.
TEST(PipeWireFrameStreamTest, FramesOfANodeByItsId)
{
    PipeWireTestSource source(display, 60);
    ASSERT_EQ(source.start(), QString());
    ASSERT_TRUE(test::waitUntil([&] { return source.node() != 0; }));
    const int fd = connectToPipeWire();
    ASSERT_GE(fd, 0);

    FrameStream::Options options;
    options.pixels = QRect(11, 21, 301, 199);
    PipeWireFrameStream stream(options.pixels, display, options);
    stream.warmUp();
    stream.setRemote(fd, source.node());
    Seen seen;
    ASSERT_EQ(stream.start([&](StreamFrame frame) {
        bool pixelsRight = true;
        for (int y = 0; y < frame.image.height() && pixelsRight; y += 7) {
            for (int x = 0; x < frame.image.width(); x += 5) {
                const QRgb p = frame.image.pixel(x, y);
                pixelsRight =
                    pixelsRight && qAlpha(p) == 255 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
            }
        }
        const std::lock_guard lock(seen.mutex);
        seen.stamps.push_back(frame.hostTime);
        seen.wrongSize += frame.image.size() != options.pixels.size() ? 1 : 0;
        seen.wrongPixels += pixelsRight ? 0 : 1;
    }),
              QString());
    ASSERT_TRUE(test::waitUntil([&] { return stream.deliveredFrames() >= 30; }, 10000));
    stream.stop();

    const std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.wrongSize, 0);
    EXPECT_EQ(seen.wrongPixels, 0);
    for (size_t i = 1; i < seen.stamps.size(); ++i)
        EXPECT_GT(seen.stamps[i], seen.stamps[i - 1]) << "frame " << i;
    EXPECT_EQ(stream.droppedFrames(), 0u);
    EXPECT_GT(stream.handlingTime().count(), 0);
    EXPECT_LT(stream.handlingTime(), std::chrono::milliseconds(50) * qint64(stream.deliveredFrames()));
}

// Connected while the recorder sets itself up: what the node sent meanwhile (a still screen's one frame) is
// delivered at the start and not before, stamped no earlier than the start.
TEST(PipeWireFrameStreamTest, AFrameSentBeforeTheStartArrivesAtTheStart)
{
    PipeWireTestSource source(display, 60, 1);
    ASSERT_EQ(source.start(), QString());
    ASSERT_TRUE(test::waitUntil([&] { return source.node() != 0; }));
    const int fd = connectToPipeWire();
    ASSERT_GE(fd, 0);

    FrameStream::Options options;
    options.pixels = QRect(QPoint(0, 0), display);
    PipeWireFrameStream stream(fd, source.node(), options.pixels, display, options);
    ASSERT_EQ(stream.connectToNode(), QString());
    ASSERT_TRUE(test::waitUntil([&] { return source.sent() == 1; }, 10000));
    EXPECT_EQ(stream.deliveredFrames(), 0u);

    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::chrono::nanoseconds startedAt =
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    Seen seen;
    ASSERT_EQ(stream.start([&](StreamFrame frame) {
        const std::lock_guard lock(seen.mutex);
        seen.stamps.push_back(frame.hostTime);
    }),
              QString());
    ASSERT_TRUE(test::waitUntil([&] { return stream.deliveredFrames() == 1; }, 10000));
    stream.stop();
    const std::lock_guard lock(seen.mutex);
    ASSERT_EQ(seen.stamps.size(), 1u);
    EXPECT_GE(seen.stamps.front(), startedAt);
}

// A stream warmed up while the portal answers, then given up (the user cancelled, the portal failed) before
// it started: it ends at once, also while its context is still being made; one never given a remote says so.
TEST(PipeWireFrameStreamTest, WarmedUpStreamsEndWithoutStarting)
{
    FrameStream::Options options;
    options.pixels = QRect(QPoint(0, 0), display);
    for (int i = 0; i < 20; ++i) {
        PipeWireFrameStream stream(options.pixels, display, options);
        stream.warmUp();
        if (i % 2 == 0)
            stream.stop();
    }
    PipeWireFrameStream stream(options.pixels, display, options);
    stream.warmUp();
    EXPECT_EQ(stream.start([](StreamFrame) {}), "The desktop gave no screen stream.");
}

// Frames the recorder still holds when the stream ends stay whole (the pool's memory is the stream's own
// mapping, given back only with the last holder), each held frame is a frame of its own (never reused while
// held), and with every pooled frame held the next buffers are dropped and counted, not copied over them.
TEST(PipeWireFrameStreamTest, HeldFramesOutliveTheStreamAndAreNeverReused)
{
    PipeWireTestSource source(display, 60);
    ASSERT_EQ(source.start(), QString());
    ASSERT_TRUE(test::waitUntil([&] { return source.node() != 0; }));
    const int fd = connectToPipeWire();
    ASSERT_GE(fd, 0);

    std::mutex mutex;
    std::vector<QImage> held;
    {
        FrameStream::Options options;
        options.pixels = QRect(QPoint(3, 5), QSize(401, 233));
        PipeWireFrameStream stream(options.pixels, display, options);
        stream.warmUp();
        stream.setRemote(fd, source.node());
        ASSERT_EQ(stream.start([&](StreamFrame frame) {
            const std::lock_guard lock(mutex);
            held.push_back(frame.image);
        }),
                  QString());
        ASSERT_TRUE(test::waitUntil([&] { return stream.droppedFrames() >= 3; }, 10000));
        stream.stop();
        EXPECT_EQ(stream.deliveredFrames(), quint64(PipeWireFrameStream::poolSize));
    }
    const std::lock_guard lock(mutex);
    ASSERT_EQ(held.size(), size_t(PipeWireFrameStream::poolSize));
    for (size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(held[i].size(), QSize(401, 233));
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(held[i].constBits(), held[j].constBits());
        int wrong = 0;
        for (int y = 0; y < held[i].height(); y += 3) {
            for (int x = 0; x < held[i].width(); x += 4) {
                const QRgb p = held[i].pixel(x, y);
                wrong += qAlpha(p) == 255 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
