// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PauseTimeline.h"

namespace quillo {

void PauseTimeline::pause(HostTime time)
{
    if (isPaused())
        return;
    m_pauses.push_back({time, std::nullopt});
}

void PauseTimeline::resume(HostTime time)
{
    if (!isPaused())
        return;
    Pause &last = m_pauses.back();
    last.end = last.start >= time ? last.start : time;
}

bool PauseTimeline::isPaused() const
{
    return !m_pauses.empty() && !m_pauses.back().end;
}

std::optional<HostTime> PauseTimeline::adjusted(HostTime time) const
{
    HostTime total{0};
    for (const Pause &pause : m_pauses) {
        if (time < pause.start)
            break;
        if (!pause.end || time < *pause.end)
            return std::nullopt;
        total += *pause.end - pause.start;
    }
    return time - total;
}

std::optional<HostTime> PauseTimeline::adjustedStop(HostTime time) const
{
    if (auto direct = adjusted(time))
        return direct;
    for (const Pause &pause : m_pauses) {
        // Just before the pause; when that touches an earlier pause, before that one in turn.
        if (pause.start <= time && (!pause.end || time < *pause.end))
            return adjustedStop(pause.start - std::chrono::microseconds(1));
    }
    return std::nullopt;
}

} // namespace quillo
