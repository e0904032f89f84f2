// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifTiming.h"

#include <algorithm>
#include <cmath>

namespace quillo {

GifTiming::GifTiming(int fps) : m_rate(std::clamp(fps, 1, 50)) {}

std::vector<double> GifTiming::sampleTimes(double start, double duration) const
{
    std::vector<double> times;
    const double step = 1.0 / m_rate;
    const double end = start + duration;
    const double first = start + step * 0.5;
    for (long k = 0;; ++k) {
        const double time = std::fma(double(k), step, first);
        if (!(time < end))
            break;
        times.push_back(time);
    }
    return times;
}

int GifTiming::nextDelay()
{
    m_carry += 100.0 / m_rate;
    const int delay = std::max(int(std::lround(m_carry)), 2);
    m_carry -= delay;
    return delay;
}

} // namespace quillo
