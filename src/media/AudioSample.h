// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/HostClock.h"

#include <vector>

namespace quillo {

// A run of audio from one source: interleaved float samples at the source's own rate and channel count,
// the first one stamped with its host time.
struct AudioSample
{
    enum class Track { system, microphone };

    Track track = Track::system;
    HostTime hostTime{0};
    int sampleRate = 48000;
    int channels = 2;
    std::vector<float> interleaved;

    int frameCount() const { return channels > 0 ? int(interleaved.size()) / channels : 0; }
};

} // namespace quillo
