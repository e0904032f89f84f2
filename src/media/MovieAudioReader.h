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
    ~MovieAudioReader();
    MovieAudioReader(const MovieAudioReader &) = delete;
    MovieAudioReader &operator=(const MovieAudioReader &) = delete;

    int sampleRate() const;
    int channels() const;

    void seek(double seconds);
    // The next run after the last one (or the seek); false at the end of the track or on a damaged file.
    bool read(Run &run);

private:
    struct State;
    explicit MovieAudioReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace quillo
