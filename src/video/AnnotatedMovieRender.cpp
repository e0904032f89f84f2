// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/AnnotatedMovieRender.h"

#include "media/AudioStreamCopy.h"
#include "media/HostClock.h"
#include "media/I420Blur.h"
#include "media/I420Region.h"
#include "media/MediaFolder.h"
#include "media/MovieFrameReader.h"
#include "media/MovieMuxer.h"
#include "media/VideoTrackEncoder.h"
#include "platform/FreedMemory.h"
#include "video/PreparedOverlays.h"
#include "video/ReadAhead.h"
#include "video/VideoExportPlan.h"

#include <QFile>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillo {

namespace {

// Past 1080p the pictures the codecs hold make most of an export's memory: at 4K each picture the encoder
// holds costs about 35 MB and each decoding thread about 20 MB more. There the encoder holds few pictures
// and looks at none ahead, and one thread decodes: a 4K60 export adds under 300 MB, not 750.
bool boundsPictures(QSize render)
{
    return qint64(render.width()) * render.height() > 1920 * 1080;
}

MovieSettings settingsOf(const AnnotatedMovieRender::Job &job)
{
    MovieSettings settings;
    settings.container = job.container;
    settings.codec = job.codec;
    settings.size = job.render;
    settings.fps = job.rate;
    settings.preset = QStringLiteral("veryfast");
    settings.crf = AnnotatedMovieRender::crf;
    if (boundsPictures(job.render)) {
        settings.lookahead = 0;
        settings.fewPictures = true;
    }
    return settings;
}

// What an export draws over decoded frames: each blur in the frame's planes; each pixelate patch on its own
// part of the frame, converted to colour and back (patches that overlap, each made from the frame as it
// was, share one part); the overlays straight into the planes.
class DecodedFrameDrawing
{
public:
    DecodedFrameDrawing(const AnnotatedMovieRender::Job &job, PreparedOverlays &overlays)
        : m_job(job), m_overlays(overlays)
    {
    }

    bool anythingAt(double time) const
    {
        return VideoEffects::anyActive(time, 1.0 / m_job.rate, m_job.effects, m_overlays.spans());
    }

    bool draw(AVFrame *frame, double time)
    {
        if (!drawEffects(frame, time))
            return false;
        m_overlays.drawOver(frame, time);
        return true;
    }

    // For a frame drawn whole in colour; null when there is no memory for them.
    const QList<VideoEffects::Overlay> *overlaysWithPictures() { return m_overlays.withPictures(); }

private:
    struct Patch
    {
        const VideoEffects::Effect *effect;
        QRect pixels; // in the frame, even edges
    };

    std::vector<Patch> activePatches(double time) const
    {
        std::vector<Patch> patches;
        if (m_job.stage.width() <= 0)
            return patches;
        const double g = m_job.render.width() / m_job.stage.width();
        for (const VideoEffects::Effect &effect : m_job.effects) {
            if (!VideoEffects::effectIsActive(effect, time, 1.0 / m_job.rate))
                continue;
            const QRect pixels = VideoEffects::patchRect(effect.rect, g, m_job.render);
            if (!pixels.isEmpty())
                patches.push_back({&effect, I420Region::aligned(pixels, m_job.render)});
        }
        return patches;
    }

    static bool overlapping(const std::vector<Patch> &patches)
    {
        for (std::size_t i = 0; i < patches.size(); ++i)
            for (std::size_t j = i + 1; j < patches.size(); ++j)
                if (patches[i].pixels.intersects(patches[j].pixels))
                    return true;
        return false;
    }

    bool drawEffects(AVFrame *frame, double time)
    {
        const std::vector<Patch> patches = activePatches(time);
        if (patches.empty())
            return true;
        if (overlapping(patches)) {
            QRect area;
            for (const Patch &patch : patches)
                area |= patch.pixels;
            return drawInColour(frame, area, time, m_job.effects);
        }
        const double g = m_job.render.width() / m_job.stage.width();
        for (const Patch &patch : patches) {
            if (!patch.effect->pixelate)
                m_blur.blur(frame, patch.pixels, VideoEffects::blurSigma(g));
            else if (!drawInColour(frame, patch.pixels, time, {*patch.effect}))
                return false;
        }
        return true;
    }

    // The effects active at time drawn over a part of the frame converted to colour, and put back.
    bool drawInColour(AVFrame *frame, const QRect &rect, double time,
                      const QList<VideoEffects::Effect> &effects)
    {
        QImage region = I420Region::toImage(frame, rect, m_buffer);
        if (region.isNull())
            return false;
        VideoEffects::renderRegion(region, rect.topLeft(), m_job.render, time, 1.0 / m_job.rate, effects, {},
                                   m_job.stage);
        I420Region::write(region, rect.topLeft(), frame);
        return true;
    }

    const AnnotatedMovieRender::Job &m_job;
    QImage m_buffer; // the patches' part of each frame, one allocation for the whole movie
    I420Blur m_blur;
    PreparedOverlays &m_overlays;
};

using SharedFrame = std::shared_ptr<const AVFrame>;

// Frames decoded ahead and drawn on the read-ahead thread, so that the encoder's caller only sends them.
// Each is drawn into the decoder's own picture once the reader has moved past it and nothing else holds it
// (the usual case), else into a copy: no frame is copied for the drawing's sake, and one drawn is never one
// shown again at a later time. Nothing from make() once a frame cannot go to the encoder as decoded.
class DrawnFrames
{
public:
    DrawnFrames(const AnnotatedMovieRender::Job &job, int count, MovieFrameReader &reader,
                const VideoTrackEncoder &encoder, DecodedFrameDrawing &drawing)
        : m_job(job), m_count(count), m_reader(reader), m_encoder(encoder), m_drawing(drawing)
    {
    }

    std::optional<SharedFrame> make(int index)
    {
        std::optional<SharedFrame> frame = m_nextIndex == index ? std::move(m_next) : read(index);
        m_next.reset();
        m_nextIndex = -1;
        if (!frame || !m_encoder.takesDecoded(**frame))
            return std::nullopt;
        // The next one read first: the reader lets go of this one.
        if (index + 1 < m_count) {
            m_next = read(index + 1);
            m_nextIndex = m_next ? index + 1 : -1;
        }
        const double time = index / double(m_job.rate);
        if (!m_drawing.anythingAt(time))
            return frame;
        std::shared_ptr<AVFrame> own = m_encoder.drawable(*std::exchange(frame, std::nullopt));
        if (!own || !m_drawing.draw(own.get(), time))
            return std::nullopt;
        return SharedFrame(std::move(own));
    }

private:
    std::optional<SharedFrame> read(int index)
    {
        auto decoded = m_reader.sharedDecodedFrame(m_job.rangeStart + index / double(m_job.rate));
        return decoded ? std::optional<SharedFrame>(std::move(*decoded)) : std::nullopt;
    }

    const AnnotatedMovieRender::Job &m_job;
    const int m_count;
    MovieFrameReader &m_reader;
    const VideoTrackEncoder &m_encoder;
    DecodedFrameDrawing &m_drawing;
    std::optional<SharedFrame> m_next;
    int m_nextIndex = -1;
};

// A frame read here, as decoded where the encoder takes it so, else converted and drawn whole in colour.
Result<void> encodeFrame(const AnnotatedMovieRender::Job &job, MovieFrameReader &reader,
                         VideoTrackEncoder &encoder, double time, bool keyframe, DecodedFrameDrawing &drawing)
{
    const double source = job.rangeStart + time;
    if (auto decoded = reader.decodedFrame(source)) {
        // Drawn into the encoder's copy: the reader keeps the decoded frame.
        std::function<bool(AVFrame *)> edit;
        if (drawing.anythingAt(time))
            edit = [&](AVFrame *frame) { return drawing.draw(frame, time); };
        auto taken = encoder.encodeDecoded(*decoded, HostClock::fromSeconds(time), keyframe, edit);
        if (!taken)
            return taken.error();
        if (*taken)
            return {};
    }
    auto frame = reader.frame(source, MovieFrameReader::Match::exact);
    if (!frame)
        return frame.error();
    const QList<VideoEffects::Overlay> *overlays = drawing.overlaysWithPictures();
    if (!overlays)
        return Error::translated(Error::Kind::failed, "quillo::AnnotatedMovieRender",
                                 "There is not enough memory to draw the annotations.");
    QImage &image = frame->image;
    VideoEffects::renderFrame(image, time, 1.0 / job.rate, job.effects, *overlays, job.stage);
    return encoder.encode(image, HostClock::fromSeconds(time), keyframe);
}

// One drawn frame waits while the one before is encoded and the next is decoded and drawn: the decoder's
// one thread then works beside the encoder's instead of before it, for about one picture more (12 MB at 4K).
constexpr int framesWaiting = 1;

Result<void> writeMovie(const AnnotatedMovieRender::Job &job, PreparedOverlays &overlays,
                        MovieFrameReader &reader, MovieMuxer &muxer)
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
    if (job.progress)
        job.progress->frameCount = count;
    DecodedFrameDrawing drawing(job, overlays);
    // Frames are decoded and drawn ahead on a thread of their own until one is not there or the encoder
    // cannot take it as decoded; from that frame on they are read here.
    DrawnFrames drawn(job, count, reader, **encoder, drawing);
    ReadAhead<SharedFrame> ahead(count, framesWaiting, [&](int i) { return drawn.make(i); });
    bool readingAhead = true;
    for (int i = 0; i < count; ++i) {
        if (job.progress && job.progress->cancelled)
            return Error::cancelled();
        const double time = i * frameDuration;
        bool encodedAhead = false;
        if (readingAhead) {
            if (std::optional<SharedFrame> frame = ahead.take()) {
                auto taken = (*encoder)->encodeDecoded(frame->get(), HostClock::fromSeconds(time), i == 0);
                frame->reset();
                if (!taken)
                    return taken.error();
                encodedAhead = *taken;
            }
            if (!encodedAhead) {
                ahead.stop();
                readingAhead = false;
            }
        }
        if (!encodedAhead) {
            if (Result<void> encoded = encodeFrame(job, reader, **encoder, time, i == 0, drawing); !encoded)
                return encoded;
        }
        if (copy) {
            if (Result<void> copied = copy->copyUntil(time); !copied)
                return copied;
        }
        if (job.progress)
            job.progress->framesWritten = i + 1;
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

Result<QString> AnnotatedMovieRender::render(Job job)
{
    // First, while the codecs hold nothing yet.
    PreparedOverlays overlays(std::exchange(job.overlays, {}), job.render);
    auto reader = MovieFrameReader::open(job.source);
    if (!reader)
        return reader.error();
    if (boundsPictures(job.render))
        if (Result<void> threads = (*reader)->setDecodingThreads(1); !threads)
            return threads.error();
    // The overlays' pictures and the reader's probing of the movie leave freed bytes that the codecs'
    // pictures mostly do not reuse (about 40 MB at 4K): resident through the export unless given back now.
    FreedMemory::returnToSystem();
    auto path = MediaFolder::reserve(job.folder, job.outputName);
    if (!path)
        return path.error();
    auto muxer = MovieMuxer::create(*path, job.container);
    Result<void> written = muxer ? writeMovie(job, overlays, **reader, **muxer) : Result<void>(muxer.error());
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
