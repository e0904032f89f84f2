// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/HostClock.h"

#include <optional>
#include <vector>

namespace quillo {

// The paused spans of one recording and the movie time of a host time with those spans cut out.
// Spans never overlap and are kept in the order they were opened.
class PauseTimeline
{
public:
    // Opens a pause at time, unless one is open already.
    void pause(HostTime time);
    // Closes the open pause at time (at its start when time is earlier); nothing without an open pause.
    void resume(HostTime time);
    bool isPaused() const;

    // time minus every closed pause before it; nothing when time lies inside a pause (a pause's start is
    // inside it, its end is not).
    std::optional<HostTime> adjusted(HostTime time) const;
    // Like adjusted, but a time inside a pause ends just before that pause began, so a movie stopped while
    // paused never ends inside the pause.
    std::optional<HostTime> adjustedStop(HostTime time) const;

private:
    struct Pause
    {
        HostTime start;
        std::optional<HostTime> end; // absent while open
    };
    std::vector<Pause> m_pauses;
};

} // namespace quillo
