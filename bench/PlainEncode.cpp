// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainEncode.h"

#include "media/VideoTrackEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

namespace quillo {

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double plainEncodeCpuPerFrame(const MovieSettings &settings, const std::vector<QImage> &frames, int count)
{
    const bool hevc = settings.codec == MovieSettings::Codec::hevc;
    const AVCodec *encoder = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
    AVCodecContext *codec = avcodec_alloc_context3(encoder);
    codec->width = settings.size.width();
    codec->height = settings.size.height();
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = {1, settings.fps};
    codec->framerate = {settings.fps, 1};
    codec->gop_size = settings.fps;
    codec->max_b_frames = 0;
    codec->bit_rate = settings.videoBitRate();
    codec->rc_max_rate = codec->bit_rate * 3 / 2;
    codec->rc_buffer_size = int(std::min<std::int64_t>(codec->bit_rate * 2, INT32_MAX));
    codec->thread_count = std::clamp(QThread::idealThreadCount(), 1, 4);
    codec->thread_type = FF_THREAD_FRAME;
    av_opt_set(codec->priv_data, "preset", "ultrafast", 0);
    if (hevc)
        av_opt_set(codec->priv_data, "x265-params", "bframes=0:log-level=error", 0);
    avcodec_open2(codec, encoder, nullptr);
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = codec->width;
    frame->height = codec->height;
    av_frame_get_buffer(frame, 0);
    AVPacket *packet = av_packet_alloc();
    const double start = processCpuSeconds();
    for (int i = 0; i <= count; ++i) {
        if (i < count) {
            av_frame_make_writable(frame);
            VideoTrackEncoder::convertToI420(frames[i % frames.size()], frame);
            frame->pts = i;
        }
        avcodec_send_frame(codec, i < count ? frame : nullptr);
        while (avcodec_receive_packet(codec, packet) == 0)
            av_packet_unref(packet);
    }
    const double cpu = processCpuSeconds() - start;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    return cpu / count;
}

namespace {

struct Transcode
{
    AVFormatContext *input = nullptr;
    AVCodecContext *decoder = nullptr;
    AVCodecContext *encoder = nullptr;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    AVPacket *output = av_packet_alloc();

    ~Transcode()
    {
        av_packet_free(&output);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }

    bool openDecoder(const QString &path, int &stream)
    {
        if (avformat_open_input(&input, path.toUtf8().constData(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(input, nullptr) < 0)
            return false;
        const AVCodec *codec = nullptr;
        stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream < 0 || !codec)
            return false;
        decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, input->streams[stream]->codecpar);
        decoder->thread_count = 0; // as many as the library likes
        return avcodec_open2(decoder, codec, nullptr) >= 0;
    }

    bool openEncoder(int fps, const QString &preset, int crf)
    {
        const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
        encoder = avcodec_alloc_context3(codec);
        encoder->width = decoder->width;
        encoder->height = decoder->height;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->time_base = {1, fps};
        encoder->framerate = {fps, 1};
        encoder->gop_size = fps;
        encoder->max_b_frames = 0;
        MovieSettings settings;
        settings.size = QSize(decoder->width, decoder->height);
        encoder->rc_max_rate = settings.videoBitRate();
        encoder->rc_buffer_size = int(std::min<std::int64_t>(settings.videoBitRate(), INT32_MAX));
        encoder->thread_count = 0;
        av_opt_set(encoder->priv_data, "preset", preset.toUtf8().constData(), 0);
        av_opt_set_double(encoder->priv_data, "crf", crf, 0);
        return avcodec_open2(encoder, codec, nullptr) >= 0;
    }

    bool encode(const AVFrame *picture)
    {
        if (avcodec_send_frame(encoder, picture) < 0)
            return false;
        while (avcodec_receive_packet(encoder, output) == 0)
            av_packet_unref(output);
        return true;
    }

    bool drainDecoder(std::int64_t &pts)
    {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            frame->pts = pts++;
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            const bool sent = encode(frame);
            av_frame_unref(frame);
            if (!sent)
                return false;
        }
        return true;
    }
};

} // namespace

bool plainTranscode(const QString &path, const QString &preset, int crf)
{
    Transcode run;
    int stream = -1;
    if (!run.openDecoder(path, stream))
        return false;
    const AVRational rate = run.input->streams[stream]->avg_frame_rate;
    if (!run.openEncoder(rate.num > 0 && rate.den > 0 ? int(std::lround(av_q2d(rate))) : 30, preset, crf))
        return false;
    std::int64_t pts = 0;
    while (av_read_frame(run.input, run.packet) >= 0) {
        const bool ours = run.packet->stream_index == stream;
        const bool sent = !ours || avcodec_send_packet(run.decoder, run.packet) >= 0;
        av_packet_unref(run.packet);
        if (!sent || !run.drainDecoder(pts))
            return false;
    }
    avcodec_send_packet(run.decoder, nullptr);
    return run.drainDecoder(pts) && run.encode(nullptr) && pts > 0;
}

double lumaSsim(const AVFrame &a, const AVFrame &b)
{
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double total = 0;
    int windows = 0;
    for (int y = 0; y + 8 <= a.height; y += 4) {
        for (int x = 0; x + 8 <= a.width; x += 4) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (int j = 0; j < 8; ++j) {
                const uint8_t *ra = a.data[0] + std::ptrdiff_t(y + j) * a.linesize[0] + x;
                const uint8_t *rb = b.data[0] + std::ptrdiff_t(y + j) * b.linesize[0] + x;
                for (int i = 0; i < 8; ++i) {
                    sa += ra[i];
                    sb += rb[i];
                    saa += ra[i] * ra[i];
                    sbb += rb[i] * rb[i];
                    sab += ra[i] * rb[i];
                }
            }
            const double ma = sa / 64, mb = sb / 64;
            const double va = saa / 64 - ma * ma, vb = sbb / 64 - mb * mb, cov = sab / 64 - ma * mb;
            total += (2 * ma * mb + c1) * (2 * cov + c2) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    }
    return windows ? total / windows : 1;
}

EncodeQuality referenceEncode(QSize size, int fps, const std::vector<QImage> &frames)
{
    const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
    AVCodecContext *codec = avcodec_alloc_context3(encoder);
    codec->width = size.width();
    codec->height = size.height();
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = {1, fps};
    codec->framerate = {fps, 1};
    codec->thread_count = std::clamp(QThread::idealThreadCount(), 1, 4);
    av_opt_set(codec->priv_data, "preset", "veryfast", 0);
    av_opt_set_double(codec->priv_data, "crf", 23, 0);
    avcodec_open2(codec, encoder, nullptr);
    const AVCodec *decoderCodec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext *decoder = avcodec_alloc_context3(decoderCodec);
    avcodec_open2(decoder, decoderCodec, nullptr);

    std::vector<AVFrame *> sources;
    EncodeQuality quality;
    double ssimSum = 0;
    int compared = 0;
    int decoded = 0;
    AVFrame *picture = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    const auto drainDecoder = [&] {
        while (avcodec_receive_frame(decoder, picture) == 0) {
            if (decoded % 10 == 0) {
                ssimSum += lumaSsim(*picture, *sources[std::size_t(decoded)]);
                ++compared;
            }
            ++decoded;
        }
    };
    const int count = int(frames.size());
    for (int i = 0; i <= count; ++i) {
        if (i < count) {
            AVFrame *source = av_frame_alloc();
            source->format = AV_PIX_FMT_YUV420P;
            source->width = size.width();
            source->height = size.height();
            av_frame_get_buffer(source, 0);
            VideoTrackEncoder::convertToI420(frames[std::size_t(i)], source);
            source->pts = i;
            sources.push_back(source);
        }
        avcodec_send_frame(codec, i < count ? sources.back() : nullptr);
        // Only every tenth source is compared; the encoder keeps copies of its own.
        if (i < count && i % 10 != 0)
            av_frame_free(&sources.back());
        while (avcodec_receive_packet(codec, packet) == 0) {
            quality.bytes += packet->size;
            avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            drainDecoder();
        }
    }
    avcodec_send_packet(decoder, nullptr);
    drainDecoder();
    quality.ssim = compared ? ssimSum / compared : 0;
    for (AVFrame *source : sources)
        av_frame_free(&source);
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&decoder);
    avcodec_free_context(&codec);
    return quality;
}

} // namespace quillo
