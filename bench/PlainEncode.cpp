// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainEncode.h"

#include "media/VideoTrackEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <QThread>

#include <sys/resource.h>

#include <algorithm>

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

} // namespace quillo
