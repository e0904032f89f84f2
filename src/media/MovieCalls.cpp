// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's makers of the movie module's objects: each loads the module on first use and answers
// unavailable, with the reason, when it cannot be loaded.
#include "media/AudioStreamCopy.h"
#include "media/MovieAudioReader.h"
#include "media/MovieFrameReader.h"
#include "media/MovieFunctions.h"
#include "media/MovieModule.h"
#include "media/MovieMuxer.h"
#include "media/StreamWriter.h"
#include "media/VideoTrackEncoder.h"

namespace quillo {

namespace {

template <typename Made, typename... Args, typename... Given>
Result<Made> make(Result<Made> (*MovieFunctions::*maker)(Args...), Given &&...given)
{
    const MovieFunctions *module = MovieModule::functions();
    if (!module)
        return MovieModule::unavailable();
    return (module->*maker)(std::forward<Given>(given)...);
}

} // namespace

Result<std::unique_ptr<StreamWriter>> StreamWriter::prepare(const MovieSettings &settings)
{
    const MovieFunctions *module = MovieModule::functions();
    if (!module)
        return MovieModule::unavailable();
    return module->prepareWriter(settings);
}

Result<std::unique_ptr<StreamWriter>> StreamWriter::create(const QString &path, const MovieSettings &settings)
{
    Result<std::unique_ptr<StreamWriter>> writer = prepare(settings);
    if (!writer)
        return writer;
    if (Result<void> started = (*writer)->start(path, settings); !started)
        return started.error();
    return writer;
}

Result<std::unique_ptr<MovieFrameReader>> MovieFrameReader::open(const QString &path)
{
    return make(&MovieFunctions::openFrameReader, path);
}

Result<std::unique_ptr<MovieAudioReader>> MovieAudioReader::open(const QString &path)
{
    return make(&MovieFunctions::openAudioReader, path);
}

Result<std::unique_ptr<MovieMuxer>> MovieMuxer::create(const QString &path,
                                                       MovieSettings::Container container)
{
    return make(&MovieFunctions::createMuxer, path, container);
}

Result<std::unique_ptr<VideoTrackEncoder>> VideoTrackEncoder::create(MovieMuxer &muxer,
                                                                     const MovieSettings &settings)
{
    return make(&MovieFunctions::createVideoTrack, muxer, settings);
}

Result<std::unique_ptr<AudioStreamCopy>> AudioStreamCopy::create(const QString &source, MovieMuxer &muxer,
                                                                 double start, double duration)
{
    return make(&MovieFunctions::createAudioCopy, source, muxer, start, duration);
}

} // namespace quillo
