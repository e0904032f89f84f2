// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

// Included first: it says whether this is the GNU C library at all (__GLIBC__ comes from its headers).
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace quillo::FreedMemory {

namespace {

#if defined(__GLIBC__)
constexpr int mappedFrom = 1 << 20;
constexpr int keptArenaEnd = 64 << 20;
constexpr int returnedArenaEnd = 128 << 10;
// Freeing a block of 64 KB or more is what makes the C library look at its arena's free end.
constexpr std::size_t nudgeBytes = 256 << 10;
constexpr std::size_t grownEnough = 4 << 20;

std::mutex &returning()
{
    static std::mutex mutex;
    return mutex;
}

// While it lives, the free end of an arena goes back to the system as soon as one of its blocks is freed.
class ArenaEndsReturned
{
public:
    ArenaEndsReturned() { mallopt(M_TRIM_THRESHOLD, returnedArenaEnd); }
    ~ArenaEndsReturned() { mallopt(M_TRIM_THRESHOLD, keptArenaEnd); }
    ArenaEndsReturned(const ArenaEndsReturned &) = delete;
    ArenaEndsReturned &operator=(const ArenaEndsReturned &) = delete;
};

void nudgeOwnArena()
{
    // Through a volatile pointer: a compiler may drop a free of what it has just allocated.
    void *volatile block = std::malloc(nudgeBytes);
    std::free(block);
}

void returnFromThisThread()
{
    nudgeOwnArena();
    malloc_trim(0);
}

// One nudge on every thread pool may start: each waits (briefly) until all have begun, so none takes two.
void nudgeEveryThreadOf(QThreadPool &pool)
{
    struct Meeting
    {
        std::atomic<int> arrived{0};
        QSemaphore allArrived;
        QSemaphore nudged;
    };
    const int threads = pool.maxThreadCount();
    const auto meeting = std::make_shared<Meeting>();
    for (int i = 0; i < threads; ++i) {
        pool.start([meeting, threads] {
            if (++meeting->arrived == threads)
                meeting->allArrived.release(threads);
            meeting->allArrived.tryAcquire(1, 500);
            nudgeOwnArena();
            meeting->nudged.release();
        });
    }
    meeting->nudged.tryAcquire(threads, 2000);
}

int arenaCount()
{
    char *text = nullptr;
    std::size_t size = 0;
    FILE *stream = open_memstream(&text, &size);
    if (!stream)
        return 0;
    malloc_info(0, stream);
    std::fclose(stream);
    int count = 0;
    for (const char *at = text; (at = std::strstr(at, "<heap nr=")); ++at)
        ++count;
    std::free(text);
    return count;
}

// Arenas whose threads have ended wait for the next new thread: as many new threads as there are arenas, all
// alive at once, take each one of them (and make a few small ones when fewer are free).
void nudgeArenasOfEndedThreads()
{
    const int threads = arenaCount();
    std::atomic<int> arrived{0};
    QSemaphore allArrived;
    std::vector<std::thread> started;
    started.reserve(threads);
    for (int i = 0; i < threads; ++i) {
        try {
            started.emplace_back([&arrived, &allArrived, threads] {
                nudgeOwnArena();
                if (++arrived == threads)
                    allArrived.release(threads);
                allArrived.tryAcquire(1, 500);
            });
        } catch (const std::system_error &) {
            // Fewer threads: those arenas wait for the next time.
            allArrived.release(threads);
            break;
        }
    }
    for (std::thread &thread : started)
        thread.join();
}
#endif

} // namespace

void fixThresholds()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
    mallopt(M_TRIM_THRESHOLD, keptArenaEnd);
    // Every arena keeps some pages however much is given back (64 of them held 5.8 MB after a day's work).
    // The C library allows eight per core, and the agent's threads outnumber its cores several times over;
    // two per core still spare threads at work together from waiting on each other's allocations.
    mallopt(M_ARENA_MAX, int(2 * std::max(1u, std::thread::hardware_concurrency())));
#endif
}

void returnToSystem()
{
#if defined(__GLIBC__)
    // Never waits: it may be called on the interface thread, and a return under way does this one's work.
    const std::unique_lock lock(returning(), std::try_to_lock);
    if (!lock.owns_lock())
        return;
    const ArenaEndsReturned returned;
    returnFromThisThread();
#endif
}

void returnToSystem(QThreadPool &pool)
{
#if defined(__GLIBC__)
    const std::lock_guard lock(returning());
    // Only when more is free than after the last time (work has freed blocks): an idle agent starts no
    // threads.
    static std::size_t freeAfterLast = 0;
    const ArenaEndsReturned returned;
    const bool grown = mallinfo2().fordblks > freeAfterLast + grownEnough;
    // Only between work: the nudges meet, so a thread busy with a capture would hold every other one (and
    // the work queued behind them) until it is done. A busy pool is left for the next time.
    const bool between = pool.activeThreadCount() == 0;
    if (grown && between) {
        nudgeEveryThreadOf(pool);
        nudgeArenasOfEndedThreads();
    }
    returnFromThisThread();
    if (between)
        freeAfterLast = mallinfo2().fordblks;
#else
    Q_UNUSED(pool);
#endif
}

} // namespace quillo::FreedMemory
