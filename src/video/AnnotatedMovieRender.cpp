// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/AnnotatedMovieRender.h"

#include "media/AudioStreamCopy.h"
#include "media/HostClock.h"
#include "media/MediaFolder.h"
#include "media/MovieFrameReader.h"
#include "media/MovieMuxer.h"
#include "media/VideoTrackEncoder.h"
#include "video/VideoExportPlan.h"

#include <QFile>

namespace quillo {

namespace {

MovieSettings settingsOf(const AnnotatedMovieRender::Job &job)
{
    MovieSettings settings;
    settings.container = job.container;
    settings.codec = job.codec;
    settings.size = job.render;
    settings.fps = job.rate;
    settings.preset = QStringLiteral("veryfast");
    settings.crf = AnnotatedMovieRender::crf;
    return settings;
}

// A frame with nothing over it goes to the encoder as it was decoded: no conversion to BGRA and back.
Result<void> encodeFrame(const AnnotatedMovieRender::Job &job, MovieFrameReader &reader,
                         VideoTrackEncoder &encoder, double time, bool keyframe)
{
    const double frameDuration = 1.0 / job.rate;
    const double source = job.rangeStart + time;
    if (!VideoEffects::anyActive(time, frameDuration, job.effects, job.overlays)) {
        if (auto decoded = reader.decodedFrame(source)) {
            auto taken = encoder.encodeDecoded(*decoded, HostClock::fromSeconds(time), keyframe);
            if (!taken)
                return taken.error();
            if (*taken)
                return {};
        }
    }
    auto frame = reader.frame(source, MovieFrameReader::Match::exact);
    if (!frame)
        return frame.error();
    QImage &image = frame->image;
    VideoEffects::renderFrame(image, time, frameDuration, job.effects, job.overlays, job.stage);
    return encoder.encode(image, HostClock::fromSeconds(time), keyframe);
}

Result<void> writeMovie(const AnnotatedMovieRender::Job &job, MovieFrameReader &reader, MovieMuxer &muxer)
{
    auto encoder = VideoTrackEncoder::create(muxer, settingsOf(job));
    if (!encoder)
        return encoder.error();
    // Audio that cannot be copied is left out; the picture is what the export is for.
    auto audio = AudioStreamCopy::create(job.source, muxer, job.rangeStart, job.rangeDuration);
    std::unique_ptr<AudioStreamCopy> copy = audio ? std::move(*audio) : nullptr;
    if (Result<void> started = muxer.start(); !started)
        return started;
    const double frameDuration = 1.0 / job.rate;
    const int count = VideoExportPlan::frameCount(job.rangeDuration, job.rate);
    for (int i = 0; i < count; ++i) {
        const double time = i * frameDuration;
        if (Result<void> encoded = encodeFrame(job, reader, **encoder, time, i == 0); !encoded)
            return encoded;
        if (copy) {
            if (Result<void> copied = copy->copyUntil(time); !copied)
                return copied;
        }
    }
    if (Result<void> finished = (*encoder)->finish(HostClock::fromSeconds(job.rangeDuration)); !finished)
        return finished;
    if (copy) {
        if (Result<void> copied = copy->finish(); !copied)
            return copied;
    }
    return muxer.finish();
}

} // namespace

Result<QString> AnnotatedMovieRender::render(const Job &job)
{
    auto reader = MovieFrameReader::open(job.source);
    if (!reader)
        return reader.error();
    auto path = MediaFolder::reserve(job.folder, job.outputName);
    if (!path)
        return path.error();
    auto muxer = MovieMuxer::create(*path, job.container);
    Result<void> written = muxer ? writeMovie(job, **reader, **muxer) : Result<void>(muxer.error());
    if (!written) {
        if (muxer)
            (*muxer)->abandon();
        // The name was ours alone (reserved above): a half-written movie is of no use to anyone.
        QFile::remove(*path);
        return written.error();
    }
    return *path;
}

} // namespace quillo
