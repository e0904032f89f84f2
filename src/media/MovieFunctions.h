// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/Logging.h"
#include "media/MovieSettings.h"

#include <QString>

#include <memory>

namespace quillo {

class AudioStreamCopy;
class MovieAudioReader;
class MovieFrameReader;
class MovieMuxer;
class StreamWriter;
class VideoTrackEncoder;

// What the movie module (FFmpeg with its codecs) offers the program: the module's entry answers one table
// of these. Muxers handed back to it are the module's own. A module from another build is refused by its
// version and size.
struct MovieFunctions
{
    static constexpr int currentVersion = 2;
    static constexpr const char *fileName = "libquillo_movies.so";
    static constexpr const char *entry = "quillo_movie_functions";
    static constexpr auto logCategory = &lcRecording;
    static constexpr const char *unavailableWithout = "Quillo cannot write or read movies:";

    int version = currentVersion;
    int size = sizeof(MovieFunctions);
    std::unique_ptr<StreamWriter> (*prepareWriter)(const MovieSettings &settings) = nullptr;
    Result<std::unique_ptr<MovieFrameReader>> (*openFrameReader)(const QString &path) = nullptr;
    Result<std::unique_ptr<MovieAudioReader>> (*openAudioReader)(const QString &path) = nullptr;
    Result<std::unique_ptr<MovieMuxer>> (*createMuxer)(const QString &path,
                                                       MovieSettings::Container container) = nullptr;
    Result<std::unique_ptr<VideoTrackEncoder>> (*createVideoTrack)(MovieMuxer &muxer,
                                                                   const MovieSettings &settings) = nullptr;
    Result<std::unique_ptr<AudioStreamCopy>> (*createAudioCopy)(const QString &source, MovieMuxer &muxer,
                                                                double start, double duration) = nullptr;
    Result<void> (*copyRange)(const QString &source, double start, double end, const QString &output,
                              const QString &container) = nullptr;
};

} // namespace quillo
