// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the movie module: the one symbol it exports.
#include "media/FfmpegAudioStreamCopy.h"
#include "media/FfmpegMovieAudioReader.h"
#include "media/FfmpegMovieFrameReader.h"
#include "media/FfmpegMovieMuxer.h"
#include "media/FfmpegRangeCopy.h"
#include "media/FfmpegStreamWriter.h"
#include "media/FfmpegVideoTrackEncoder.h"
#include "media/MovieFunctions.h"

#include <QtGlobal>

namespace {

using namespace quillo;

// The module's own objects, handed to the program as the kind it knows.
template <typename Kind, typename Made>
Result<std::unique_ptr<Kind>> handOver(Result<std::unique_ptr<Made>> made)
{
    if (!made)
        return made.error();
    return std::unique_ptr<Kind>(std::move(*made));
}

// Every muxer the program holds was made here (createMuxer), so it is the module's own.
FfmpegMovieMuxer &ownMuxer(MovieMuxer &muxer)
{
    return static_cast<FfmpegMovieMuxer &>(muxer);
}

} // namespace

extern "C" Q_DECL_EXPORT const MovieFunctions *quillo_movie_functions()
{
    static const MovieFunctions functions = [] {
        MovieFunctions table;
        table.prepareWriter = [](const MovieSettings &settings) -> std::unique_ptr<StreamWriter> {
            return FfmpegStreamWriter::prepare(settings);
        };
        table.openFrameReader = [](const QString &path) {
            return handOver<MovieFrameReader>(FfmpegMovieFrameReader::open(path));
        };
        table.openAudioReader = [](const QString &path) {
            return handOver<MovieAudioReader>(FfmpegMovieAudioReader::open(path));
        };
        table.createMuxer = [](const QString &path, MovieSettings::Container container) {
            return handOver<MovieMuxer>(FfmpegMovieMuxer::create(path, container));
        };
        table.createVideoTrack = [](MovieMuxer &muxer, const MovieSettings &settings) {
            return handOver<VideoTrackEncoder>(FfmpegVideoTrackEncoder::create(ownMuxer(muxer), settings));
        };
        table.createAudioCopy = [](const QString &source, MovieMuxer &muxer, double start, double duration) {
            return handOver<AudioStreamCopy>(
                FfmpegAudioStreamCopy::create(source, ownMuxer(muxer), start, duration));
        };
        table.copyRange = &FfmpegRangeCopy::copy;
        return table;
    }();
    return &functions;
}
