// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FfmpegMovieAudioReader.h"

#include "media/AvError.h"
#include "media/MovieInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillo {

struct FfmpegMovieAudioReader::State
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *resampler = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    int stream = -1;
    int rate = 0;
    int channels = 0;
    // The time the next run must start at after a seek; none while reading on.
    std::optional<double> target;
    bool drained = false;

    ~State()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Seconds on the track's clock, as the frame reader counts the picture's.
    double timeOf(const AVFrame *f) const
    {
        const std::int64_t pts =
            f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        return pts == AV_NOPTS_VALUE ? 0 : double(pts) * av_q2d(format->streams[stream]->time_base);
    }

    // Decodes the next frame of the track; false at its end.
    bool nextFrame()
    {
        for (;;) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0)
                return true;
            if (got != AVERROR(EAGAIN) || drained)
                return false;
            if (av_read_frame(format, packet) < 0) {
                drained = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    bool convert(Run &run)
    {
        const int out = swr_get_out_samples(resampler, frame->nb_samples);
        if (out <= 0)
            return false;
        run.interleaved.resize(std::size_t(out) * std::size_t(channels));
        auto *dst = reinterpret_cast<std::uint8_t *>(run.interleaved.data());
        const int made = swr_convert(
            resampler, &dst, out, const_cast<const std::uint8_t **>(frame->extended_data), frame->nb_samples);
        if (made < 0)
            return false;
        run.interleaved.resize(std::size_t(made) * std::size_t(channels));
        return true;
    }
};

FfmpegMovieAudioReader::FfmpegMovieAudioReader(std::unique_ptr<State> state) : m_state(std::move(state)) {}

FfmpegMovieAudioReader::~FfmpegMovieAudioReader() = default;

Result<std::unique_ptr<FfmpegMovieAudioReader>> FfmpegMovieAudioReader::open(const QString &path)
{
    auto state = std::make_unique<State>();
    if (!state->packet || !state->frame)
        return Error::unexpected("out of memory");
    if (Result<void> opened = MovieInput::openTracks(&state->format, path); !opened)
        return opened.error();
    const AVCodec *decoder = nullptr;
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (state->stream < 0 || !decoder)
        return Error::translated(Error::Kind::notFound, "quillo::MovieAudioReader",
                                 "The movie has no sound.");
    const AVStream *s = state->format->streams[state->stream];
    state->codec = avcodec_alloc_context3(decoder);
    if (!state->codec)
        return Error::unexpected("out of memory");
    if (const int code = avcodec_parameters_to_context(state->codec, s->codecpar); code < 0)
        return AvError::from(code, "read the sound's settings", AvError::Step::read);
    if (const int code = avcodec_open2(state->codec, decoder, nullptr); code < 0)
        return AvError::from(code, "open the sound decoder", AvError::Step::read);
    state->rate = state->codec->sample_rate;
    state->channels = std::clamp(state->codec->ch_layout.nb_channels, 1, 2);
    if (state->rate <= 0)
        return Error::translated(Error::Kind::unreadable, "quillo::MovieAudioReader",
                                 "The movie's sound cannot be read.");
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, state->channels);
    const int made =
        swr_alloc_set_opts2(&state->resampler, &layout, AV_SAMPLE_FMT_FLT, state->rate,
                            &state->codec->ch_layout, state->codec->sample_fmt, state->rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (made < 0 || swr_init(state->resampler) < 0)
        return AvError::from(made < 0 ? made : AVERROR(EINVAL), "prepare the sound");
    state->target = 0.0;
    return std::unique_ptr<FfmpegMovieAudioReader>(new FfmpegMovieAudioReader(std::move(state)));
}

int FfmpegMovieAudioReader::sampleRate() const
{
    return m_state->rate;
}

int FfmpegMovieAudioReader::channels() const
{
    return m_state->channels;
}

double FfmpegMovieAudioReader::duration() const
{
    if (m_state->format->duration != AV_NOPTS_VALUE)
        return std::max(0.0, double(m_state->format->duration) / AV_TIME_BASE);
    const AVStream *track = m_state->format->streams[m_state->stream];
    if (track->duration != AV_NOPTS_VALUE)
        return std::max(0.0, double(track->duration) * av_q2d(track->time_base));
    return 0;
}

void FfmpegMovieAudioReader::seek(double seconds)
{
    State &s = *m_state;
    const AVStream *stream = s.format->streams[s.stream];
    const auto ts = std::int64_t(std::floor(std::max(0.0, seconds) / av_q2d(stream->time_base)));
    av_seek_frame(s.format, s.stream, ts, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(s.codec);
    swr_init(s.resampler);
    s.drained = false;
    s.target = std::max(0.0, seconds);
}

bool FfmpegMovieAudioReader::read(Run &run)
{
    State &s = *m_state;
    while (s.nextFrame()) {
        const double start = s.timeOf(s.frame);
        const bool converted = s.convert(run);
        av_frame_unref(s.frame);
        if (!converted)
            return false;
        const std::size_t frames = run.interleaved.size() / std::size_t(s.channels);
        if (!s.target) {
            run.time = start;
            if (frames > 0)
                return true;
            continue;
        }
        const double target = *s.target;
        const double end = start + double(frames) / s.rate;
        if (end <= target)
            continue;
        const auto offset = std::int64_t(std::llround((target - start) * s.rate));
        if (offset > 0) {
            run.interleaved.erase(run.interleaved.begin(),
                                  run.interleaved.begin() + std::ptrdiff_t(offset * s.channels));
        } else if (offset < 0) {
            run.interleaved.insert(run.interleaved.begin(), std::size_t(-offset * s.channels), 0.0f);
        }
        run.time = target;
        s.target.reset();
        return !run.interleaved.empty() || read(run);
    }
    return false;
}

} // namespace quillo
