// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PauseTimeline.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quillo {
namespace {

using namespace std::chrono_literals;

struct PauseCase
{
    const char *name;
    std::vector<std::pair<HostTime, std::optional<HostTime>>> pauses; // start, end (absent: still open)
    HostTime query;
    std::optional<HostTime> adjusted;
    std::optional<HostTime> adjustedStop;
};

PauseTimeline timelineOf(const PauseCase &c)
{
    PauseTimeline timeline;
    for (const auto &[start, end] : c.pauses) {
        timeline.pause(start);
        if (end)
            timeline.resume(*end);
    }
    return timeline;
}

TEST(PauseTimelineTest, CutsPausedSpansOutOfMovieTime)
{
    const std::vector<PauseCase> cases{
        {"no pause", {}, 5s, 5s, 5s},
        {"at a pause's start is inside it", {{10s, 12s}}, 10s, std::nullopt, 10s - 1us},
        {"at a pause's end is shifted by the whole pause", {{10s, 12s}}, 12s, 10s, 10s},
        {"two pauses of 2 s and 3 s", {{10s, 12s}, {20s, 23s}}, 30s, 25s, 25s},
        {"between two pauses only the first counts", {{10s, 12s}, {20s, 23s}}, 15s, 13s, 13s},
        {"inside an open pause", {{10s, 12s}, {20s, std::nullopt}}, 25s, std::nullopt, 18s - 1us},
        {"a resume before its pause makes it empty", {{10s, 8s}}, 11s, 11s, 11s},
        {"a stop inside a pause that touches an earlier one",
         {{10s, 12s}, {12s, 15s}},
         13s,
         std::nullopt,
         10s - 1us},
    };
    for (const PauseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PauseTimeline timeline = timelineOf(c);
        EXPECT_EQ(timeline.adjusted(c.query), c.adjusted);
        EXPECT_EQ(timeline.adjustedStop(c.query), c.adjustedStop);
    }
}

TEST(PauseTimelineTest, PausingTwiceOpensOnePauseAndResumingWithoutOneChangesNothing)
{
    PauseTimeline timeline;
    timeline.resume(3s);
    EXPECT_EQ(timeline.adjusted(5s), 5s);
    timeline.pause(10s);
    timeline.pause(11s);
    timeline.resume(12s);
    EXPECT_FALSE(timeline.isPaused());
    EXPECT_EQ(timeline.adjusted(13s), 11s);
    timeline.resume(14s);
    EXPECT_EQ(timeline.adjusted(15s), 13s);
}

} // namespace
} // namespace quillo
