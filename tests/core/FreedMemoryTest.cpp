// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quillo;

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Blocks a capture's work would leave on a worker: allocated, written and freed on one thread, so they end
// as the free end of that thread's arena.
void work(int blocks, std::size_t blockBytes)
{
    std::vector<void *> made;
    for (int i = 0; i < blocks; ++i) {
        made.push_back(std::malloc(blockBytes));
        std::memset(made.back(), 1, blockBytes);
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        std::free(*it);
}

struct Worker
{
    const char *name;
    // Runs the work on a thread of pool that lives on, or on a thread of its own that has ended by the
    // return.
    void (*run)(QThreadPool &pool, const std::function<void()> &work);
};

const Worker workers[] = {
    {"a pool's thread",
     [](QThreadPool &pool, const std::function<void()> &job) {
         pool.start(job);
         pool.waitForDone();
     }},
    {"a thread that has ended",
     [](QThreadPool &, const std::function<void()> &job) { std::thread(job).join(); }},
};

} // namespace

#if defined(__GLIBC__)
TEST(FreedMemoryTest, givesBackTheFreeEndOfEveryWorkersArena)
{
    FreedMemory::fixThresholds();
    constexpr qint64 worked = 48 << 20;
    for (const Worker &worker : workers) {
        SCOPED_TRACE(worker.name);
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
        const qint64 before = residentBytes();
        worker.run(pool, [] { work(192, 256 << 10); });
        const qint64 kept = residentBytes();
        // Small blocks are kept for the next capture until asked: giving them back after every capture made
        // captures slower.
        ASSERT_GT(kept - before, worked / 2);

        FreedMemory::returnToSystem(pool);

        EXPECT_LT(residentBytes(), kept - worked / 2);
    }
}

// A picture freed by a worker left its pages in that worker's arena, and a burst of captures spread them over
// many arenas (over 200 MB after ten captures): a picture's block goes back as it is freed.
TEST(FreedMemoryTest, aPictureGoesBackAsItIsFreed)
{
    FreedMemory::fixThresholds();
    struct Picture
    {
        const char *name;
        std::size_t bytes;
    };
    const Picture pictures[] = {
        {"a 1280x720 window", std::size_t(1280) * 720 * 4},
        {"a 1920x1080 screen", std::size_t(1920) * 1080 * 4},
        {"a 2560x1440 screen", std::size_t(2560) * 1440 * 4},
        {"a 3840x2160 screen", std::size_t(3840) * 2160 * 4},
    };
    for (const Worker &worker : workers) {
        for (const Picture &picture : pictures) {
            SCOPED_TRACE(std::string(worker.name) + ", " + picture.name);
            QThreadPool pool;
            pool.setMaxThreadCount(1);
            pool.setExpiryTimeout(-1);
            const qint64 before = residentBytes();
            qint64 held = 0;
            worker.run(pool, [&] {
                std::vector<void *> block{std::malloc(picture.bytes)};
                std::memset(block.front(), 1, picture.bytes);
                held = residentBytes();
                std::free(block.front());
            });
            ASSERT_GT(held - before, qint64(picture.bytes) / 2);
            EXPECT_LT(residentBytes() - before, qint64(picture.bytes) / 4);
        }
    }
}
#endif
