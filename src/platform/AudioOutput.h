// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <memory>

namespace quillo {

// A playback stream to the default output: interleaved float samples at the rate and channel count it was
// opened with. Used from one thread only (a player's sound thread), since writes block.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // Blocks until the samples are queued; false when the server went away (nothing more will play).
    virtual bool write(const float *interleaved, std::size_t frames) = 0;
    // Seconds between a sample being queued and being heard: what waits in the queue plus the device's
    // own delay.
    virtual double latency() = 0;
    // Drops what is queued and not heard yet; the next write starts a fresh run.
    virtual void flush() = 0;
};

class AudioOutputBackend
{
public:
    virtual ~AudioOutputBackend() = default;
    // Null, with the reason in *error, when no sound server answers. May block briefly while it connects.
    virtual std::unique_ptr<AudioOutput> open(int sampleRate, int channels, QString *error) = 0;
};

} // namespace quillo
