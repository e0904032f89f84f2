// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/ReadAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace quillo {
namespace {

// Items come out in order, each once, and however slow the taker, no more than `waiting` made items wait.
TEST(ReadAheadTest, HandsItemsOverInOrderWithABoundedNumberWaiting)
{
    struct Case
    {
        int count;
        int waiting;
    };
    for (const Case c : {Case{1, 1}, Case{40, 1}, Case{40, 2}, Case{40, 5}}) {
        SCOPED_TRACE(testing::Message() << c.count << " items, " << c.waiting << " waiting");
        std::atomic<int> taken = 0;
        std::atomic<int> mostAhead = 0;
        ReadAhead<int> ahead(c.count, c.waiting, [&](int index) -> std::optional<int> {
            // Made items not yet taken, this one not counted.
            mostAhead = std::max(mostAhead.load(), index - taken.load());
            return index * 10;
        });
        std::vector<int> got;
        while (std::optional<int> item = ahead.take()) {
            got.push_back(*item);
            // A slow taker: an unbounded maker would run to the end meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++taken;
        }
        ASSERT_EQ(int(got.size()), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(got[std::size_t(i)], i * 10);
        // The one in the taker's hand is counted as made until it is done with it.
        EXPECT_LE(mostAhead.load(), c.waiting);
    }
}

// A maker that answers nothing ends the run there; a stop mid-run returns with the maker no longer running.
TEST(ReadAheadTest, EndsWhereTheMakerStopsOrWhenStopped)
{
    ReadAhead<int> shortRun(10, 2, [](int index) -> std::optional<int> {
        return index < 3 ? std::optional<int>(index) : std::nullopt;
    });
    std::vector<int> got;
    while (std::optional<int> item = shortRun.take())
        got.push_back(*item);
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));

    std::atomic<bool> making = false;
    ReadAhead<int> stopped(1000, 1, [&](int index) -> std::optional<int> {
        making = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        making = false;
        return index;
    });
    ASSERT_EQ(stopped.take(), 0);
    stopped.stop();
    EXPECT_FALSE(making.load());
    EXPECT_EQ(stopped.take(), std::nullopt);
}

} // namespace
} // namespace quillo
