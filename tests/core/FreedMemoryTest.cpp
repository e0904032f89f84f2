// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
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
        worker.run(pool, [] { work(48, 1 << 20); });
        const qint64 kept = residentBytes();
        // Kept for the next capture until asked: giving it back after every capture made captures slower.
        ASSERT_GT(kept - before, worked / 2);

        FreedMemory::returnToSystem(pool);

        EXPECT_LT(residentBytes(), kept - worked / 2);
    }
}
#endif
