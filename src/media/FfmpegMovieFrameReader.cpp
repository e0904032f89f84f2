// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FfmpegMovieFrameReader.h"
#include "media/MovieInput.h"

#include "media/AvError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <QThread>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quillo {

namespace {

// Reading on further than this is slower than seeking to the keyframe before the time (at least one a
// second in our movies).
constexpr double seekAhead = 1.5;
// A keyframe at least this far past the current frame is sought rather than decoded up to.
constexpr double keyframeSkip = 0.25;
// Timestamps are rounded to the track's clock.
constexpr double slack = 0.0005;

Error notFound()
{
    return Error::translated(Error::Kind::notFound, "quillo::MovieFrameReader",
                             "The movie has no picture there.");
}

} // namespace

struct FfmpegMovieFrameReader::State
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    SwsContext *scaler = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *current = av_frame_alloc(); // the last frame decoded at or before the last time asked
    AVFrame *pending = av_frame_alloc(); // a frame decoded past it, kept for the next read
    bool hasCurrent = false;
    bool hasPending = false;
    bool drained = false;
    bool mustSeek = false; // the decoder was opened afresh: the demuxer's position says nothing
    int threads = 1;
    std::optional<double> pictureEnd; // the last frame's time, once a read ran out of data the index names
    int rotation = 0;
    int maxWidth = 0;
    QImage::Format imageFormat = QImage::Format_RGB32;

    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&pending);
        av_frame_free(&current);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    double timeOf(const AVFrame *frame) const
    {
        const std::int64_t pts =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
        return double(pts) * av_q2d(stream->time_base);
    }
    QSize scaledSize() const;
    Result<void> openDecoder(int threads);
    bool keyframeBetween(double from, double to) const;
    Result<void> seek(double seconds);
    bool decodeNext(AVFrame *into);
    Result<void> advanceTo(double seconds, Match match, bool sought);
    std::int64_t timestampOf(double seconds) const
    {
        return std::int64_t((seconds + slack) / av_q2d(stream->time_base));
    }
    bool indexNamesFramesAfterCurrent(double seconds) const;
    Result<void> backUpToData(double seconds, Match match);
    QImage convert(const AVFrame *frame);
    struct Planes
    {
        const uint8_t *data[4] = {};
        int strides[4] = {};
        QSize size;
    };
    QImage scaleWithSwscale(const Planes &planes, const AVFrame *frame);
};

// A decoder of the track, in place of any opened before.
Result<void> FfmpegMovieFrameReader::State::openDecoder(int threads)
{
    avcodec_free_context(&codec);
    const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return Error::translated(Error::Kind::unreadable, "quillo::MovieFrameReader",
                                 "The movie has no video.");
    codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, stream->codecpar);
    codec->max_pixels = MovieInput::maximumPixels();
    codec->thread_count = threads;
    this->threads = threads;
    if (int code = avcodec_open2(codec, decoder, nullptr); code < 0)
        return AvError::from(code, "avcodec_open2", AvError::Step::read);
    return {};
}

QSize FfmpegMovieFrameReader::State::scaledSize() const
{
    const int width = codec->width;
    const int height = codec->height;
    if (maxWidth <= 0 || width <= maxWidth)
        return {width, height};
    return {maxWidth, std::max(1, int(std::lround(double(height) * maxWidth / width)))};
}

// Whether the index knows a keyframe well after from and at or before to: decoding from there is less work
// than decoding on (a scan that samples once a second decodes one frame a sample, not a second of them).
// Small steps never seek, so that playback keeps its decoder's pipeline full.
bool FfmpegMovieFrameReader::State::keyframeBetween(double from, double to) const
{
    if (!(to > from + keyframeSkip))
        return false;
    const std::int64_t target = std::int64_t((to + slack) / av_q2d(stream->time_base));
    const AVIndexEntry *entry = avformat_index_get_entry_from_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
    return entry && double(entry->timestamp) * av_q2d(stream->time_base) > from + keyframeSkip;
}

// Whether the index knows a frame after the current one and at or before seconds: the data ran out before
// the index did (a file cut short), not at the movie's end or inside a frame that lasts long.
bool FfmpegMovieFrameReader::State::indexNamesFramesAfterCurrent(double seconds) const
{
    // Index entries are decoding times, at or before presentation times.
    const AVIndexEntry *entry = avformat_index_get_entry_from_timestamp(
        stream, timestampOf(seconds), AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    return entry && double(entry->timestamp) * av_q2d(stream->time_base) > timeOf(current) + slack;
}

// A seek into a file cut short lands on a keyframe the index names but the file no longer holds: the last
// frame that exists is found from the keyframes before it, one at a time from the latest (reads past the
// data fail at once).
Result<void> FfmpegMovieFrameReader::State::backUpToData(double seconds, Match match)
{
    std::int64_t before = timestampOf(seconds) + 1;
    while (!hasCurrent) {
        const AVIndexEntry *keyframe =
            avformat_index_get_entry_from_timestamp(stream, before - 1, AVSEEK_FLAG_BACKWARD);
        if (!keyframe)
            return {};
        before = keyframe->timestamp;
        if (int code =
                avformat_seek_file(format, stream->index, INT64_MIN, before, before, AVSEEK_FLAG_BACKWARD);
            code < 0)
            return AvError::from(code, "avformat_seek_file", AvError::Step::seek);
        avcodec_flush_buffers(codec);
        hasPending = drained = false;
        if (Result<void> advanced = advanceTo(seconds, match, true); !advanced)
            return advanced;
    }
    return {};
}

Result<void> FfmpegMovieFrameReader::State::seek(double seconds)
{
    const std::int64_t target = std::int64_t(seconds / av_q2d(stream->time_base));
    if (int code = avformat_seek_file(format, stream->index, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD);
        code < 0)
        return AvError::from(code, "avformat_seek_file", AvError::Step::seek);
    avcodec_flush_buffers(codec);
    hasCurrent = hasPending = drained = mustSeek = false;
    return {};
}

bool FfmpegMovieFrameReader::State::decodeNext(AVFrame *into)
{
    for (;;) {
        const int received = avcodec_receive_frame(codec, into);
        if (received == 0)
            return true;
        if (received != AVERROR(EAGAIN) || drained)
            return false;
        const int read = av_read_frame(format, packet);
        if (read < 0) {
            drained = true;
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (packet->stream_index == stream->index)
            avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
    }
}

Result<void> FfmpegMovieFrameReader::State::advanceTo(double seconds, Match match, bool sought)
{
    for (;;) {
        if (!hasPending) {
            if (!decodeNext(pending))
                return {};
            hasPending = true;
        }
        // Before the first frame the first one is shown (a movie with sound may start its picture a few
        // milliseconds late, when the sound encoder's priming moved both tracks).
        if (timeOf(pending) > seconds + slack && hasCurrent)
            return {};
        std::swap(current, pending);
        hasCurrent = true;
        hasPending = false;
        if (sought && match == Match::atOrBefore)
            return {};
    }
}

QImage FfmpegMovieFrameReader::State::convert(const AVFrame *frame)
{
    const Planes coded{{frame->data[0], frame->data[1], frame->data[2], frame->data[3]},
                       {frame->linesize[0], frame->linesize[1], frame->linesize[2], frame->linesize[3]},
                       QSize(frame->width, frame->height)};
    const QImage image = scaleWithSwscale(coded, frame);
    if (image.isNull() || rotation == 0)
        return image;
    return image.transformed(QTransform().rotate(rotation));
}

namespace {

// Frames for a GIF's palettes are read as the movie codes them: each chroma sample kept for the pixels it
// covers, and a bicubic scale. Screen content's flat colours meet at sharp edges; chroma interpolated across
// such an edge, or a box scale that rounds down, made colour fringes that cost a GIF of bars and text 10 dB.
// Scaled, swscale's fast 32-bit output is several levels off, so it rounds accurately there; at the coded
// size, its accurate path would interpolate chroma where its direct converter keeps it.
int scalingFlags(QImage::Format format, bool scaled)
{
    if (format == QImage::Format_RGBX8888)
        return SWS_BICUBIC | (scaled ? SWS_ACCURATE_RND : 0);
    return SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
}

} // namespace

QImage FfmpegMovieFrameReader::State::scaleWithSwscale(const Planes &planes, const AVFrame *frame)
{
    const QSize from = planes.size;
    const QSize size = scaledSize();
    const AVPixelFormat target = imageFormat == QImage::Format_RGBX8888 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA;
    scaler = sws_getCachedContext(scaler, from.width(), from.height(), AVPixelFormat(frame->format),
                                  size.width(), size.height(), target,
                                  scalingFlags(imageFormat, from != size), nullptr, nullptr, nullptr);
    if (!scaler)
        return {};
    const int space = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : int(frame->colorspace);
    const int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    sws_setColorspaceDetails(scaler, sws_getCoefficients(space), fullRange,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    QImage image(size, imageFormat);
    if (image.isNull())
        return {};
    uint8_t *out[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int outStrides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, planes.data, planes.strides, 0, from.height(), out, outStrides);
    return image;
}

Result<std::unique_ptr<FfmpegMovieFrameReader>> FfmpegMovieFrameReader::open(const QString &path)
{
    auto state = std::make_unique<State>();
    if (Result<void> opened = MovieInput::openTracks(&state->format, path); !opened)
        return opened.error();
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    // notFound only when there is no picture at all: a sound track alone still plays.
    if (index < 0 || !decoder)
        return Error::translated(index == AVERROR_STREAM_NOT_FOUND ? Error::Kind::notFound
                                                                   : Error::Kind::unreadable,
                                 "quillo::MovieFrameReader", "The movie has no video.");
    state->stream = state->format->streams[index];
    const AVCodecParameters *track = state->stream->codecpar;
    if (MovieInput::pictureTooLarge(track->width, track->height))
        return MovieInput::tooLarge();
    if (track->width <= 0 || track->height <= 0)
        return Error::translated(Error::Kind::unreadable, "quillo::MovieFrameReader",
                                 "The movie's picture has no size.");
    // Each decoding thread holds frames back before the first one comes out and costs its own context:
    // past four, the first frame and every seek come later, and playing takes more processor time.
    if (Result<void> opened = state->openDecoder(std::clamp(QThread::idealThreadCount(), 1, 4)); !opened)
        return opened.error();
    if (const auto *matrix = reinterpret_cast<const int32_t *>(
            av_stream_get_side_data(state->stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))) {
        // FFmpeg answers counter-clockwise degrees; QTransform turns clockwise on a y-down image.
        // Frames are only ever turned by quarters: a matrix of any other angle (a broken or hostile file)
        // counts as the nearest quarter turn, and one that is no rotation at all (NaN) as none.
        const double degrees = -av_display_rotation_get(matrix);
        const int quarters = std::isfinite(degrees) ? int(std::lround(degrees / 90)) % 4 : 0;
        state->rotation = (quarters + 4) % 4 * 90;
    }
    return std::unique_ptr<FfmpegMovieFrameReader>(new FfmpegMovieFrameReader(std::move(state)));
}

FfmpegMovieFrameReader::FfmpegMovieFrameReader(std::unique_ptr<State> state) : m_state(std::move(state)) {}

FfmpegMovieFrameReader::~FfmpegMovieFrameReader() = default;

double FfmpegMovieFrameReader::duration() const
{
    if (m_state->format->duration != AV_NOPTS_VALUE)
        return double(m_state->format->duration) / AV_TIME_BASE;
    if (m_state->stream->duration != AV_NOPTS_VALUE)
        return double(m_state->stream->duration) * av_q2d(m_state->stream->time_base);
    return 0;
}

QSize FfmpegMovieFrameReader::naturalSize() const
{
    return {m_state->codec->width, m_state->codec->height};
}

int FfmpegMovieFrameReader::rotation() const
{
    return m_state->rotation;
}

void FfmpegMovieFrameReader::setMaximumWidth(int width)
{
    m_state->maxWidth = width;
}

void FfmpegMovieFrameReader::setImageFormat(QImage::Format format)
{
    m_state->imageFormat = format == QImage::Format_RGBX8888 ? format : QImage::Format_RGB32;
}

QSize FfmpegMovieFrameReader::frameSize() const
{
    const QSize size = m_state->scaledSize();
    return m_state->rotation % 180 == 0 ? size : size.transposed();
}

double FfmpegMovieFrameReader::frameRate() const
{
    const AVRational average = m_state->stream->avg_frame_rate;
    if (average.num > 0 && average.den > 0)
        return av_q2d(average);
    const AVRational base = m_state->stream->r_frame_rate;
    return base.num > 0 && base.den > 0 ? av_q2d(base) : 0;
}

QString FfmpegMovieFrameReader::codecName() const
{
    return QString::fromLatin1(avcodec_get_name(m_state->codec->codec_id));
}

Result<void> FfmpegMovieFrameReader::setDecodingThreads(int threads)
{
    State &state = *m_state;
    if (state.hasCurrent || state.hasPending || state.drained)
        return Error::translated(Error::Kind::invalid, "quillo::MovieFrameReader",
                                 "The movie is already being read.");
    return state.openDecoder(std::max(threads, 1));
}

Result<void> FfmpegMovieFrameReader::releasePictures()
{
    State &state = *m_state;
    av_frame_unref(state.current);
    av_frame_unref(state.pending);
    // Flushing keeps the pool's pictures and the threads' contexts; a fresh decoder holds none of them.
    if (Result<void> opened = state.openDecoder(state.threads); !opened)
        return opened;
    state.hasCurrent = state.hasPending = state.drained = false;
    state.mustSeek = true;
    return {};
}

Result<void> FfmpegMovieFrameReader::moveTo(double seconds, Match match)
{
    State &state = *m_state;
    const bool behind = state.hasCurrent && seconds + slack < state.timeOf(state.current);
    const bool farAhead = state.hasCurrent && (seconds > state.timeOf(state.current) + seekAhead ||
                                               state.keyframeBetween(state.timeOf(state.current), seconds));
    const bool fresh = !state.hasCurrent && (seconds > seekAhead || state.drained || state.mustSeek);
    const bool sought = !state.hasCurrent || behind || farAhead;
    if (behind || farAhead || fresh)
        if (Result<void> moved = state.seek(seconds); !moved)
            return moved.error();
    if (Result<void> advanced = state.advanceTo(seconds, match, sought); !advanced)
        return advanced.error();
    if (!state.hasCurrent && sought)
        if (Result<void> backedUp = state.backUpToData(seconds, match); !backedUp)
            return backedUp.error();
    if (!state.hasCurrent)
        return notFound();
    if (state.drained && !state.hasPending && state.indexNamesFramesAfterCurrent(seconds))
        state.pictureEnd = std::max(state.pictureEnd.value_or(0.0), state.timeOf(state.current));
    return {};
}

Result<FfmpegMovieFrameReader::Frame> FfmpegMovieFrameReader::frame(double seconds, Match match)
{
    if (Result<void> moved = moveTo(seconds, match); !moved)
        return moved.error();
    State &state = *m_state;
    const QImage image = state.convert(state.current);
    if (image.isNull())
        return Error::translated(Error::Kind::unreadable, "quillo::MovieFrameReader",
                                 "The movie's picture cannot be read.");
    return Frame{image, state.timeOf(state.current)};
}

Result<const AVFrame *> FfmpegMovieFrameReader::decodedFrame(double seconds)
{
    const State &state = *m_state;
    if (state.rotation != 0 || state.scaledSize() != QSize(state.codec->width, state.codec->height))
        return Error::translated(Error::Kind::invalid, "quillo::MovieFrameReader",
                                 "The movie's picture is turned or scaled.");
    if (Result<void> moved = moveTo(seconds, Match::exact); !moved)
        return moved.error();
    return static_cast<const AVFrame *>(state.current);
}

Result<std::shared_ptr<const AVFrame>> FfmpegMovieFrameReader::sharedDecodedFrame(double seconds)
{
    Result<const AVFrame *> decoded = decodedFrame(seconds);
    if (!decoded)
        return decoded.error();
    AVFrame *reference = av_frame_clone(*decoded);
    if (!reference)
        return AvError::from(AVERROR(ENOMEM), "av_frame_clone");
    // The deleter is the module's own: the frame goes back to the decoder's pool whoever lets it go last.
    return std::shared_ptr<const AVFrame>(reference, [](const AVFrame *frame) {
        auto *owned = const_cast<AVFrame *>(frame);
        av_frame_free(&owned);
    });
}

std::optional<double> FfmpegMovieFrameReader::pictureEnd() const
{
    return m_state->pictureEnd;
}

double FfmpegMovieFrameReader::decodedTime() const
{
    return m_state->hasCurrent ? m_state->timeOf(m_state->current) : 0;
}

} // namespace quillo
