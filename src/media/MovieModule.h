// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QString>

namespace quillo {

struct MovieFunctions;

// The program's side of the movie module: StreamWriter, MovieFrameReader, MovieAudioReader, MovieMuxer,
// VideoTrackEncoder, AudioStreamCopy and MovieTrimmer's copies are made in the module, so that an idle agent
// maps none of FFmpeg and its codecs until a recording, the video editor or a video thumbnail first needs
// them. Thread-safe.
class MovieModule
{
public:
    MovieModule() = delete;

    // The module's functions, loaded on the first call; nullptr when the module is missing or from another
    // build (said once in the log, with the reason).
    static const MovieFunctions *functions();
    // Whether the module is loaded, without loading it.
    static bool loaded();
    // Why the module could not be loaded ("libquillo_movies.so could not be loaded: ..."); empty while it
    // is loaded or was never asked for.
    static QString loadError();
    // Starts loading the module on a worker unless it is loaded, so that the movie operation the user is
    // about to start (a recording after its countdown) finds it ready.
    static void prepare();
    // What a movie operation answers while the module cannot be loaded: unavailable, with the reason.
    static Error unavailable();
};

} // namespace quillo
