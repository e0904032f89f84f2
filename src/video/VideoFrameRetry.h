// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace quillo {

// How often the stage paints again while the player has not decoded the frame of the time it shows (a paused
// seek whose frame arrives late): at most maximumRetries times per asked time, each asked time counting
// afresh, and never once the frame is held.
class VideoFrameRetry
{
public:
    static constexpr int maximumRetries = 10;
    static constexpr int intervalMs = 50;

    // Whether a repaint should follow in intervalMs. holds: the player keeps the frame of time.
    bool ask(double time, bool holds)
    {
        if (time != m_asked) {
            m_asked = time;
            m_retries = 0;
        }
        if (holds || m_retries >= maximumRetries)
            return false;
        ++m_retries;
        return true;
    }
    int retries() const { return m_retries; }

private:
    double m_asked = std::nan("");
    int m_retries = 0;
};

} // namespace quillo
