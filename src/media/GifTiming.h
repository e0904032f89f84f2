// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace quillo {

// When a GIF samples its movie and how long each frame is shown. GIF delays are whole hundredths of a second
// of at least 2, so the rate is held to 1...50 frames a second (faster would make every delay 2 and the GIF
// slower than the movie), and a carry keeps the total close to the movie's length.
class GifTiming
{
public:
    explicit GifTiming(int fps);

    int rate() const { return m_rate; }
    // Middle of each display interval: start + (k + 0.5) / rate while before start + duration.
    std::vector<double> sampleTimes(double start, double duration) const;
    // The next frame's delay in hundredths of a second.
    int nextDelay();

private:
    int m_rate = 1;
    double m_carry = 0;
};

} // namespace quillo
