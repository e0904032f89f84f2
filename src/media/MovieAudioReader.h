// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QString>

#include <memory>
#include <vector>

namespace quillo {

// Decodes a movie's first sound track into interleaved float samples at the track's own rate, mono or
// stereo (more channels are mixed down to two). After a seek the first run starts exactly at the time
// asked for: samples before it are cut, and a track that starts later begins with silence up to it.
// Not thread-safe: one reader per thread.
// The movie module reads it (FfmpegMovieAudioReader); the program sees only this side.
class MovieAudioReader
{
public:
    struct Run
    {
        double time = 0; // movie time of the first sample
        std::vector<float> interleaved;
    };

    // notFound when the movie has no sound track.
    static Result<std::unique_ptr<MovieAudioReader>> open(const QString &path);
    virtual ~MovieAudioReader() = default;
    MovieAudioReader(const MovieAudioReader &) = delete;
    MovieAudioReader &operator=(const MovieAudioReader &) = delete;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Seconds, as the file declares them (0 when it declares none).
    virtual double duration() const = 0;

    virtual void seek(double seconds) = 0;
    // The next run after the last one (or the seek); false at the end of the track or on a damaged file.
    virtual bool read(Run &run) = 0;

protected:
    MovieAudioReader() = default;
};

} // namespace quillo
