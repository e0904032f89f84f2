// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "media/MovieSettings.h"

#include <QString>

#include <memory>

namespace quillo {

// The movie file: fragmented MP4 or QuickTime, cut into fragments of at most a second and flushed as each is
// complete, so that a writer killed mid-recording leaves a file that plays up to its last fragment. A clean
// finish appends the fragment index; nothing written before is rewritten. Made by the movie module
// (FfmpegMovieMuxer); its tracks are added by the module's VideoTrackEncoder and AudioStreamCopy.
class MovieMuxer
{
public:
    // Loads the movie module first (unavailable, saying why, when it cannot be loaded).
    static Result<std::unique_ptr<MovieMuxer>> create(const QString &path,
                                                      MovieSettings::Container container);
    virtual ~MovieMuxer() = default;
    MovieMuxer(const MovieMuxer &) = delete;
    MovieMuxer &operator=(const MovieMuxer &) = delete;

    // Streams are added by the track encoders before start.
    virtual Result<void> start() = 0;
    // Writes the index and closes the file.
    virtual Result<void> finish() = 0;
    // Closes the file as it is, without an index (after a failure).
    virtual void abandon() = 0;

protected:
    MovieMuxer() = default;
};

} // namespace quillo
