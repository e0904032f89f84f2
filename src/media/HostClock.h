// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace quillo {

// Times of recorded samples: nanoseconds on CLOCK_MONOTONIC, the clock the capture backends stamp frames and
// audio with, so pause, resume and stop times from the interface line up with the samples.
using HostTime = std::chrono::nanoseconds;

class HostClock
{
public:
    static HostTime now();
    static double seconds(HostTime time) { return std::chrono::duration<double>(time).count(); }
    static HostTime fromSeconds(double seconds)
    {
        return std::chrono::duration_cast<HostTime>(std::chrono::duration<double>(seconds));
    }
};

} // namespace quillo
