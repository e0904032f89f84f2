// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QString>

#include <memory>

namespace quillo {

class MovieMuxer;

// Copies every audio track of a source movie for a time range into a new movie, packet by packet (no
// re-encoding). Made before the muxer starts, since it adds the tracks; a track the output container
// cannot take is left out. Times are seconds from the range's start.
class AudioStreamCopy
{
public:
    static Result<std::unique_ptr<AudioStreamCopy>> create(const QString &source, MovieMuxer &muxer,
                                                           double start, double duration);
    ~AudioStreamCopy();
    AudioStreamCopy(const AudioStreamCopy &) = delete;
    AudioStreamCopy &operator=(const AudioStreamCopy &) = delete;

    int trackCount() const;
    // Writes the packets that start before seconds (the video written so far), so the tracks interleave.
    Result<void> copyUntil(double seconds);
    // Writes what is left of the range.
    Result<void> finish();

private:
    struct State;
    explicit AudioStreamCopy(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
