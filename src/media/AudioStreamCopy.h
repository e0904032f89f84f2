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
// Made by the movie module (FfmpegAudioStreamCopy), for a muxer of the module.
class AudioStreamCopy
{
public:
    static Result<std::unique_ptr<AudioStreamCopy>> create(const QString &source, MovieMuxer &muxer,
                                                           double start, double duration);
    virtual ~AudioStreamCopy() = default;
    AudioStreamCopy(const AudioStreamCopy &) = delete;
    AudioStreamCopy &operator=(const AudioStreamCopy &) = delete;

    virtual int trackCount() const = 0;
    // Writes the packets that start before seconds (the video written so far), so the tracks interleave.
    virtual Result<void> copyUntil(double seconds) = 0;
    // Writes what is left of the range.
    virtual Result<void> finish() = 0;

protected:
    AudioStreamCopy() = default;
};

} // namespace quillo
