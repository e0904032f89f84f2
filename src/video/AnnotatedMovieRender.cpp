// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/AnnotatedMovieRender.h"

#include "media/AudioStreamCopy.h"
#include "media/HostClock.h"
#include "media/I420Region.h"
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

// Converts only the part of a decoded frame that something is drawn over, draws there and puts it back.
bool drawOver(const AnnotatedMovieRender::Job &job, AVFrame *frame, const QRect &area, double time,
              QImage &buffer)
{
    const QRect rect = I420Region::aligned(area, job.render);
    QImage region = I420Region::toImage(frame, rect, buffer);
    if (region.isNull())
        return false;
    VideoEffects::renderRegion(region, rect.topLeft(), job.render, time, 1.0 / job.rate, job.effects,
                               job.overlays, job.stage);
    I420Region::write(region, rect.topLeft(), frame);
    return true;
}

// A frame goes to the encoder as it was decoded, with only the part under the patches and overlays shown
// at its time converted to colour and back; a frame the encoder cannot take that way (turned, other
// colours) is converted whole.
Result<void> encodeFrame(const AnnotatedMovieRender::Job &job, MovieFrameReader &reader,
                         VideoTrackEncoder &encoder, double time, bool keyframe, QImage &buffer)
{
    const double frameDuration = 1.0 / job.rate;
    const double source = job.rangeStart + time;
    const QRect area =
        VideoEffects::activeArea(time, frameDuration, job.effects, job.overlays, job.render, job.stage);
    if (auto decoded = reader.decodedFrame(source)) {
        std::function<bool(AVFrame *)> edit;
        if (!area.isEmpty())
            edit = [&](AVFrame *frame) { return drawOver(job, frame, area, time, buffer); };
        auto taken = encoder.encodeDecoded(*decoded, HostClock::fromSeconds(time), keyframe, edit);
        if (!taken)
            return taken.error();
        if (*taken)
            return {};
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
    QImage buffer; // the drawn part of each frame, one allocation for the whole movie
    for (int i = 0; i < count; ++i) {
        const double time = i * frameDuration;
        if (Result<void> encoded = encodeFrame(job, reader, **encoder, time, i == 0, buffer); !encoded)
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
