// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BandWorkers.h"

#include <QSemaphore>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quillo {

namespace {

constexpr int bands = 48;
using Counts = std::array<std::atomic<int>, bands>;

void expectEachOnce(const Counts &counts)
{
    for (int band = 0; band < bands; ++band)
        EXPECT_EQ(counts[size_t(band)].load(), 1) << "band " << band;
}

} // namespace

TEST(BandWorkersTest, EveryBandIsPaintedOnceAlsoWhenSeveralPicturesShareTheThreads)
{
    // Four pictures at once (the pipeline's and the editor's, say) share the helpers.
    std::array<Counts, 4> counts{};
    std::vector<std::thread> callers;
    for (Counts &picture : counts) {
        callers.emplace_back(
            [&picture] { BandWorkers::run(bands, [&picture](int band) { ++picture[size_t(band)]; }); });
    }
    for (std::thread &caller : callers)
        caller.join();
    for (const Counts &picture : counts)
        expectEachOnce(picture);
}

TEST(BandWorkersTest, APictureFinishesWhileEveryHelperIsHeldByAnother)
{
    // Every helper is stuck in a band of an outer picture until an inner picture has been painted: the
    // inner one must be painted by its calling thread alone rather than wait for a free helper.
    const int helpers = BandWorkers::helpers();
    QSemaphore held;
    QSemaphore release;
    Counts inner{};
    std::thread outer([&] {
        BandWorkers::run(helpers + 1, [&](int) {
            held.release();
            release.acquire();
        });
    });
    // The outer caller and its helpers are all inside their bands.
    held.acquire(helpers + 1);
    BandWorkers::run(bands, [&inner](int band) { ++inner[size_t(band)]; });
    expectEachOnce(inner);
    release.release(helpers + 1);
    outer.join();
}

} // namespace quillo
