// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FfmpegVideoTrackEncoder.h"

#include "media/AvError.h"
#include "media/FfmpegMovieMuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/macros.h>
#include <libavutil/opt.h>
}

#include <QThread>

#include <algorithm>
#include <cstring>

namespace quillo {

namespace {

constexpr AVRational timeBase{1, 90000};

// Rows of a pooled picture start 64-byte aligned, as the encoders' assembly likes them.
int lumaStride(QSize size)
{
    return FFALIGN(size.width(), 64);
}

int chromaStride(QSize size)
{
    return FFALIGN((size.width() + 1) / 2, 64);
}

std::size_t pictureBytes(QSize size)
{
    return std::size_t(lumaStride(size)) * std::size_t(size.height()) +
           2 * std::size_t(chromaStride(size)) * std::size_t((size.height() + 1) / 2);
}

void freeFrame(AVFrame *frame)
{
    av_frame_free(&frame);
}

void tagColours(AVCodecContext *codec)
{
    // libyuv's ARGBToI420 is the BT.601 matrix at limited range; the pixels themselves are sRGB.
    codec->colorspace = AVCOL_SPC_SMPTE170M;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_IEC61966_2_1;
}

// Options for screen content on top of the preset, chosen by measurement (bench/README.md, "Movies"):
// - the same quality whatever a frame's complexity (qcomp 1): at the usual 0.6 the repeated frames of a
//   still screen got a finer quality than the change before them and went on refining it, frame after frame;
// - keyframes at the quality of the frames between them (ipratio 1): one comes every second, and on a still
//   screen they are nearly all of its bytes;
// - the loop filter, which keeps gradients and photos smooth at that quality.
constexpr char baseOptionsH264[] = "qcomp=1.0:ipratio=1.0:deblock=1";
// Where two cores afford it, also a cross-shaped search of 48 pixels, which follows scrolling text and
// dragged windows further than a small diamond reaches (most of a moving screen's bytes were blocks coded
// anew), with 4x4 intra blocks and arithmetic coding for text.
constexpr char widerSearchOptionsH264[] =
    "qcomp=1.0:ipratio=1.0:deblock=1:me=umh:merange=48:partitions=i4x4:cabac=1";
// x265 keeps its own rate control: qcomp and ipratio 1 gave the same SSIM for the same bytes on its
// screen content.
constexpr char optionsHevc[] = "bframes=0:log-level=error";
// 1080p60: at 4K30 the wider search drops frames on two cores.
constexpr std::int64_t widerSearchPixelRate = 1920LL * 1080 * 60;

// x264's ultrafast codes keyframes with 16x16 intra blocks only, and no option brings the smaller ones
// back: text on a keyframe cost far more than it needs, and a still screen is nearly all keyframes.
// Recordings that afford the wider search start from superfast, which keeps 4x4 intra blocks on
// keyframes, and take back ultrafast's choices for the frames between them (its lookahead of none too).
// Adaptive quantisation in its variance-biased form moves bits from text to flat areas. Together: a still
// screen a tenth smaller (dense text half), a moving one a fifth smaller, at the same SSIM when still.
constexpr char recordingPresetH264[] = "superfast";
constexpr char recordingOptionsH264[] =
    "subme=0:8x8dct=0:weightp=0:scenecut=0:mbtree=0:aq-mode=2:aq-strength=0.5:";

bool affordsWiderSearch(const MovieSettings &settings)
{
    const QSize size = settings.encodedSize();
    const std::int64_t pixelRate = std::int64_t(size.width()) * size.height() * std::max(settings.fps, 1);
    return pixelRate <= widerSearchPixelRate;
}

bool isRecordingH264(const MovieSettings &settings)
{
    return settings.preset == QLatin1String("ultrafast") && affordsWiderSearch(settings);
}

QByteArray presetH264(const MovieSettings &settings)
{
    return isRecordingH264(settings) ? QByteArray(recordingPresetH264) : settings.preset.toUtf8();
}

QByteArray optionsH264(const MovieSettings &settings)
{
    if (!affordsWiderSearch(settings))
        return baseOptionsH264;
    const QByteArray wider = widerSearchOptionsH264;
    return isRecordingH264(settings) ? recordingOptionsH264 + wider : wider;
}

void configure(AVCodecContext *codec, const MovieSettings &settings, bool globalHeader)
{
    const QSize size = settings.encodedSize();
    codec->width = size.width();
    codec->height = size.height();
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = timeBase;
    codec->framerate = {std::max(settings.fps, 1), 1};
    codec->gop_size = std::max(settings.fps, 1);
    codec->max_b_frames = 0;
    // Constant quality under a ceiling: a screen mostly needs far less than the size's average rate, and
    // spending that rate in full made movies many times larger than their content. The rate stays the
    // cap, with a buffer of one second, so a burst of motion never spends more than that at once.
    codec->rc_max_rate = settings.videoBitRate();
    codec->rc_buffer_size = int(std::min<std::int64_t>(settings.videoBitRate(), INT32_MAX));
    // Each frame thread delays the output by a frame; four keep 4K30 real-time and a fragment on disk
    // within a few frames of its end.
    codec->thread_count = std::clamp(QThread::idealThreadCount(), 1, settings.fewPictures ? 2 : 4);
    codec->thread_type = FF_THREAD_FRAME;
    tagColours(codec);
    if (globalHeader)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const bool hevc = settings.codec == MovieSettings::Codec::hevc;
    const QByteArray preset = hevc ? settings.preset.toUtf8() : presetH264(settings);
    av_opt_set(codec->priv_data, "preset", preset.constData(), 0);
    av_opt_set(codec->priv_data, "forced-idr", "1", 0);
    av_opt_set_double(codec->priv_data, "crf", settings.crf, 0);
    if (hevc) {
        QByteArray params = optionsHevc;
        // x265 parallelises within a picture by rows; it wants at least one picture of lookahead.
        if (settings.fewPictures)
            params += ":frame-threads=1";
        if (settings.lookahead >= 0)
            params += ":rc-lookahead=" + QByteArray::number(std::max(settings.lookahead, 1));
        av_opt_set(codec->priv_data, "x265-params", params.constData(), 0);
        return;
    }
    QByteArray params = optionsH264(settings);
    // Against sliced threads with every option, whole-pixel motion cost 1-3% more bytes and 0.02-0.09 dB
    // of PSNR on 4K movies at CRF 18, and two frame threads keep an export near a plain encode's time.
    if (settings.fewPictures)
        params += ":subme=0:weightp=0";
    av_opt_set(codec->priv_data, "x264-params", params.constData(), 0);
    if (settings.lookahead >= 0)
        av_opt_set_int(codec->priv_data, "rc-lookahead", settings.lookahead, 0);
}

} // namespace

Result<std::unique_ptr<FfmpegVideoTrackEncoder>>
FfmpegVideoTrackEncoder::create(FfmpegMovieMuxer &muxer, const MovieSettings &settings)
{
    auto track = open(settings);
    if (track)
        (*track)->attach(muxer);
    return track;
}

Result<std::unique_ptr<FfmpegVideoTrackEncoder>> FfmpegVideoTrackEncoder::open(const MovieSettings &settings)
{
    const bool hevc = settings.codec == MovieSettings::Codec::hevc;
    const AVCodec *encoder = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
    if (!encoder)
        return Error::translated(Error::Kind::unavailable, "quillo::StreamWriter",
                                 "This system has no encoder for the movie's video.");
    const QSize size = settings.encodedSize();
    if (size.width() < 2 || size.height() < 2)
        return Error::translated(Error::Kind::invalid, "quillo::StreamWriter",
                                 "The recorded area is too small.");
    AVCodecContext *codec = avcodec_alloc_context3(encoder);
    std::unique_ptr<FfmpegVideoTrackEncoder> track(new FfmpegVideoTrackEncoder(codec, settings));
    configure(codec, settings, FfmpegMovieMuxer::wantsGlobalHeaders(settings.container));
    if (int code = avcodec_open2(codec, encoder, nullptr); code < 0)
        return AvError::from(code, "avcodec_open2 (video)");
    track->m_frame->format = AV_PIX_FMT_YUV420P;
    track->m_frame->width = size.width();
    track->m_frame->height = size.height();
    if (int code = av_frame_get_buffer(track->m_frame, 0); code < 0)
        return AvError::from(code, "av_frame_get_buffer");
    track->m_size = size;
    track->m_pictures = av_buffer_pool_init(pictureBytes(size), nullptr);
    if (!track->m_pictures)
        return AvError::from(AVERROR(ENOMEM), "av_buffer_pool_init");
    return track;
}

void FfmpegVideoTrackEncoder::attach(FfmpegMovieMuxer &muxer)
{
    m_muxer = &muxer;
    m_stream = avformat_new_stream(muxer.context(), nullptr);
    avcodec_parameters_from_context(m_stream->codecpar, m_codec);
    m_stream->time_base = timeBase;
    m_stream->avg_frame_rate = m_codec->framerate;
    m_stream->r_frame_rate = m_codec->framerate;
    if (m_settings.codec == MovieSettings::Codec::hevc)
        m_stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
}

Result<void> FfmpegVideoTrackEncoder::warmUp()
{
    // Every frame thread and the lookahead hold a picture of their own; a few more cover the reference.
    const int pictures = 2 * std::max(m_codec->thread_count, 1) + 2;
    const std::int64_t frameTicks = av_rescale_q(1, {1, m_fps}, timeBase);
    for (int i = 0; i < pictures; ++i) {
        if (int code = av_frame_make_writable(m_frame); code < 0)
            return AvError::from(code, "av_frame_make_writable");
        // Mid grey costs the rate control next to nothing and writes every page of the picture.
        for (int plane = 0; plane < 3; ++plane)
            std::memset(m_frame->data[plane], 128,
                        std::size_t(m_frame->linesize[plane]) *
                            std::size_t(plane ? (m_size.height() + 1) / 2 : m_size.height()));
        if (Result<void> sent = submit((i - pictures) * frameTicks, false); !sent)
            return sent;
    }
    // The pool's first pictures, in place before the capture converts into them.
    AVBufferRef *held[4] = {};
    for (AVBufferRef *&buffer : held)
        if ((buffer = av_buffer_pool_get(m_pictures)))
            std::memset(buffer->data, 0, buffer->size);
    for (AVBufferRef *&buffer : held)
        av_buffer_unref(&buffer);
    m_lastPts.reset();
    return {};
}

bool FfmpegVideoTrackEncoder::suits(const MovieSettings &settings) const
{
    return settings.encodedSize() == m_settings.encodedSize() && settings.fps == m_settings.fps &&
           settings.codec == m_settings.codec && settings.preset == m_settings.preset &&
           settings.crf == m_settings.crf && settings.lookahead == m_settings.lookahead &&
           settings.fewPictures == m_settings.fewPictures &&
           FfmpegMovieMuxer::wantsGlobalHeaders(settings.container) ==
               FfmpegMovieMuxer::wantsGlobalHeaders(m_settings.container);
}

FfmpegVideoTrackEncoder::FfmpegVideoTrackEncoder(AVCodecContext *codec, const MovieSettings &settings)
    : m_codec(codec), m_settings(settings), m_frame(av_frame_alloc()), m_lent(av_frame_alloc()),
      m_fps(std::max(settings.fps, 1))
{
}

FfmpegVideoTrackEncoder::~FfmpegVideoTrackEncoder()
{
    // Pictures still out keep their buffers: the pool goes when the last one comes back.
    av_buffer_pool_uninit(&m_pictures);
    av_packet_free(&m_held);
    av_frame_free(&m_frame);
    av_frame_free(&m_lent);
    avcodec_free_context(&m_codec);
}

Result<void> FfmpegVideoTrackEncoder::encode(QImage frame, HostTime movieTime, bool keyframe)
{
    const std::int64_t pts = ticks(movieTime);
    if (m_lastPts && pts <= *m_lastPts)
        return {}; // closer to the last frame than the track's clock can tell apart
    m_lastPts = pts;
    // The encoder may still hold the previous picture on another frame thread.
    if (int code = av_frame_make_writable(m_frame); code < 0)
        return AvError::from(code, "av_frame_make_writable");
    if (frame.width() < m_frame->width || frame.height() < m_frame->height)
        frame = frame.scaled(m_frame->width, m_frame->height);
    if (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32)
        frame = frame.convertToFormat(QImage::Format_RGB32);
    convertToI420(frame, m_frame);
    frame = QImage();
    m_hasPicture = true;
    return submit(pts, keyframe);
}

std::shared_ptr<AVFrame> FfmpegVideoTrackEncoder::convert(const QImage &frame) const
{
    // m_frame is the writer thread's; the size is fixed at creation.
    if (frame.width() < m_size.width() || frame.height() < m_size.height() ||
        (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32))
        return nullptr;
    std::shared_ptr<AVFrame> picture = newPicture();
    if (picture)
        convertToI420(frame, picture.get());
    return picture;
}

std::shared_ptr<AVFrame> FfmpegVideoTrackEncoder::newPicture() const
{
    const QSize size = m_size;
    std::shared_ptr<AVFrame> picture(av_frame_alloc(), &freeFrame);
    if (!picture)
        return nullptr;
    picture->buf[0] = av_buffer_pool_get(m_pictures);
    if (!picture->buf[0])
        return nullptr;
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = size.width();
    picture->height = size.height();
    picture->linesize[0] = lumaStride(size);
    picture->linesize[1] = picture->linesize[2] = chromaStride(size);
    picture->data[0] = picture->buf[0]->data;
    picture->data[1] = picture->data[0] + std::size_t(picture->linesize[0]) * std::size_t(size.height());
    picture->data[2] =
        picture->data[1] + std::size_t(picture->linesize[1]) * std::size_t((size.height() + 1) / 2);
    return picture;
}

Result<void> FfmpegVideoTrackEncoder::encodePicture(const std::shared_ptr<AVFrame> &picture,
                                                    HostTime movieTime, bool keyframe)
{
    const std::int64_t pts = ticks(movieTime);
    if (m_lastPts && pts <= *m_lastPts)
        return {};
    m_lastPts = pts;
    // The track keeps the picture (not a copy) as its last one.
    av_frame_unref(m_frame);
    if (int code = av_frame_ref(m_frame, picture.get()); code < 0)
        return AvError::from(code, "av_frame_ref");
    m_hasPicture = true;
    return submit(pts, keyframe);
}

Result<void> FfmpegVideoTrackEncoder::encodeAgain(HostTime movieTime, bool keyframe)
{
    if (!m_hasPicture)
        return {};
    const std::int64_t pts = ticks(movieTime);
    if (m_lastPts && pts <= *m_lastPts)
        return {};
    m_lastPts = pts;
    // Made writable by copying when the encoder still holds it: the picture stays.
    if (int code = av_frame_make_writable(m_frame); code < 0)
        return AvError::from(code, "av_frame_make_writable");
    return submit(pts, keyframe);
}

QImage FfmpegVideoTrackEncoder::lastPicture() const
{
    return m_hasPicture ? toImage(*m_frame) : QImage();
}

bool FfmpegVideoTrackEncoder::takesDecoded(const AVFrame &frame) const
{
    const bool sameColours =
        (frame.colorspace == AVCOL_SPC_SMPTE170M || frame.colorspace == AVCOL_SPC_BT470BG ||
         frame.colorspace == AVCOL_SPC_UNSPECIFIED) &&
        frame.color_range != AVCOL_RANGE_JPEG;
    return frame.format == AV_PIX_FMT_YUV420P && QSize(frame.width, frame.height) == m_size && sameColours;
}

std::shared_ptr<AVFrame> FfmpegVideoTrackEncoder::drawable(std::shared_ptr<const AVFrame> decoded) const
{
    std::shared_ptr<AVFrame> own(av_frame_clone(decoded.get()), &freeFrame);
    decoded.reset();
    if (!own || av_frame_is_writable(own.get()))
        return own;
    std::shared_ptr<AVFrame> copy = newPicture();
    if (!copy || av_frame_copy(copy.get(), own.get()) < 0 || av_frame_copy_props(copy.get(), own.get()) < 0)
        return nullptr;
    return copy;
}

Result<bool> FfmpegVideoTrackEncoder::encodeDecoded(const AVFrame *frame, HostTime movieTime, bool keyframe,
                                                    const std::function<bool(AVFrame *)> &edit)
{
    if (!takesDecoded(*frame))
        return false;
    const std::int64_t pts = ticks(movieTime);
    if (m_lastPts && pts <= *m_lastPts)
        return true;
    if (!edit) {
        // The encoder copies what it is sent before it returns: the decoder's own picture goes as it is.
        if (int code = av_frame_ref(m_lent, frame); code < 0)
            return AvError::from(code, "av_frame_ref");
        // Only the picture: what the source's frame carried besides (captions, regions) stays out.
        while (m_lent->nb_side_data > 0)
            av_frame_remove_side_data(m_lent, m_lent->side_data[0]->type);
        m_lastPts = pts;
        m_hasPicture = false;
        Result<void> sent = submit(m_lent, pts, keyframe);
        av_frame_unref(m_lent);
        if (!sent)
            return sent.error();
        return true;
    }
    if (int code = av_frame_make_writable(m_frame); code < 0)
        return AvError::from(code, "av_frame_make_writable");
    if (int code = av_frame_copy(m_frame, frame); code < 0)
        return AvError::from(code, "av_frame_copy");
    if (!edit(m_frame))
        return false;
    m_lastPts = pts;
    m_hasPicture = true;
    if (Result<void> sent = submit(pts, keyframe); !sent)
        return sent.error();
    return true;
}

Result<void> FfmpegVideoTrackEncoder::submit(std::int64_t pts, bool keyframe)
{
    return submit(m_frame, pts, keyframe);
}

Result<void> FfmpegVideoTrackEncoder::submit(AVFrame *picture, std::int64_t pts, bool keyframe)
{
    picture->pts = pts;
    picture->pict_type = keyframe ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (int code = avcodec_send_frame(m_codec, picture); code < 0)
        return AvError::from(code, "avcodec_send_frame (video)");
    return drain();
}

Result<void> FfmpegVideoTrackEncoder::drain()
{
    for (;;) {
        AVPacket *packet = av_packet_alloc();
        const int code = avcodec_receive_packet(m_codec, packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) {
            av_packet_free(&packet);
            return {};
        }
        if (code < 0) {
            av_packet_free(&packet);
            return AvError::from(code, "avcodec_receive_packet (video)");
        }
        if (packet->pts < 0 || !m_stream) {
            av_packet_free(&packet); // a warm-up picture's
            continue;
        }
        av_packet_rescale_ts(packet, m_codec->time_base, m_stream->time_base);
        packet->stream_index = m_stream->index;
        if (Result<void> written = release(packet); !written)
            return written;
    }
}

// Writes the held packet now that the next one tells how long it lasts, and holds next.
Result<void> FfmpegVideoTrackEncoder::release(AVPacket *next)
{
    AVPacket *held = std::exchange(m_held, next);
    if (!held)
        return {};
    held->duration = std::max<std::int64_t>(next->pts - held->pts, 1);
    Result<void> written = m_muxer->write(held);
    av_packet_free(&held);
    return written;
}

Result<void> FfmpegVideoTrackEncoder::finish(HostTime end)
{
    if (int code = avcodec_send_frame(m_codec, nullptr); code < 0 && code != AVERROR_EOF)
        return AvError::from(code, "avcodec_send_frame (video flush)");
    if (Result<void> drained = drain(); !drained)
        return drained;
    if (!m_held)
        return {};
    const std::int64_t endTicks = av_rescale_q(ticks(end), m_codec->time_base, m_stream->time_base);
    const std::int64_t oneFrame = av_rescale_q(1, {1, m_fps}, m_stream->time_base);
    m_held->duration = endTicks > m_held->pts ? endTicks - m_held->pts : oneFrame;
    Result<void> written = m_muxer->write(m_held);
    av_packet_free(&m_held);
    return written;
}

std::int64_t FfmpegVideoTrackEncoder::ticks(HostTime time) const
{
    return av_rescale_q(time.count(), {1, 1'000'000'000}, m_codec->time_base);
}

} // namespace quillo
