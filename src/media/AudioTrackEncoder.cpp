// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/AudioTrackEncoder.h"

#include "media/AvError.h"
#include "media/FfmpegMovieMuxer.h"
#include "media/MovieSettings.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace quillo {

namespace {

constexpr int rate = MovieSettings::audioSampleRate;
// What stays unencoded at the end, so that the stop time can still cut it. Short, because the muxer
// interleaves: video waits for sound up to its time before a fragment can close.
constexpr int holdBack = rate / 8;
// Drift below this is left alone; above it the resampler catches up over at least a second, at most 2%
// faster or slower, which nobody hears.
constexpr int driftTolerance = rate / 50;

std::int64_t positionOf(HostTime movieTime)
{
    return std::llround(HostClock::seconds(movieTime) * rate);
}

} // namespace

Result<std::unique_ptr<AudioTrackEncoder>> AudioTrackEncoder::create(FfmpegMovieMuxer &muxer, int channels,
                                                                     int bitRate)
{
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder)
        return Error::translated(Error::Kind::unavailable, "quillo::StreamWriter",
                                 "This system has no encoder for the movie's sound.");
    AVCodecContext *codec = avcodec_alloc_context3(encoder);
    AVStream *stream = avformat_new_stream(muxer.context(), nullptr);
    std::unique_ptr<AudioTrackEncoder> track(new AudioTrackEncoder(muxer, codec, stream));
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = rate;
    av_channel_layout_default(&codec->ch_layout, channels);
    codec->bit_rate = bitRate;
    codec->time_base = {1, rate};
    if (muxer.context()->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int code = avcodec_open2(codec, encoder, nullptr); code < 0)
        return AvError::from(code, "avcodec_open2 (audio)");
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;
    track->m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, rate);
    return track;
}

AudioTrackEncoder::AudioTrackEncoder(FfmpegMovieMuxer &muxer, AVCodecContext *codec, AVStream *stream)
    : m_muxer(muxer), m_codec(codec), m_stream(stream)
{
}

AudioTrackEncoder::~AudioTrackEncoder()
{
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    swr_free(&m_resampler);
    avcodec_free_context(&m_codec);
}

Result<void> AudioTrackEncoder::prepareResampler(const AudioSample &samples)
{
    if (m_resampler && samples.sampleRate == m_inputRate && samples.channels == m_inputChannels)
        return {};
    // A source that changes its format mid-way starts a new resampler; what the old one held is lost
    // (a few samples).
    swr_free(&m_resampler);
    AVChannelLayout input{};
    av_channel_layout_default(&input, samples.channels);
    int code = swr_alloc_set_opts2(&m_resampler, &m_codec->ch_layout, AV_SAMPLE_FMT_FLTP, rate, &input,
                                   AV_SAMPLE_FMT_FLT, samples.sampleRate, 0, nullptr);
    av_channel_layout_uninit(&input);
    if (code >= 0) {
        // Resampling stays on even at equal rates, so that drift can be compensated.
        av_opt_set_int(m_resampler, "flags", SWR_FLAG_RESAMPLE, 0);
        code = swr_init(m_resampler);
    }
    if (code < 0)
        return AvError::from(code, "swr_init");
    m_inputRate = samples.sampleRate;
    m_inputChannels = samples.channels;
    return {};
}

std::int64_t AudioTrackEncoder::producedPosition() const
{
    const std::int64_t pending = m_resampler ? swr_get_delay(m_resampler, rate) : 0;
    return *m_fifoStart + av_audio_fifo_size(m_fifo) + pending;
}

void AudioTrackEncoder::compensateDrift(std::int64_t expectedPosition)
{
    const std::int64_t drift = expectedPosition - producedPosition();
    if (std::llabs(drift) <= driftTolerance) {
        swr_set_compensation(m_resampler, 0, 0);
        return;
    }
    const int delta = int(std::clamp<std::int64_t>(drift, -rate, rate));
    swr_set_compensation(m_resampler, delta, std::max(rate, std::abs(delta) * 50));
}

// A fragmented movie cannot start a track after the movie's start: its first block is stamped at the start
// and everything after it plays that much early. Sound that begins late (a sound server answering after the
// first frames) is led in by silence instead.
void AudioTrackEncoder::startWithSilence(std::int64_t samples)
{
    // Without room for the silence the track starts late, as before.
    m_fifoStart = samples;
    if (samples <= 0 || samples > std::int64_t(INT32_MAX / 8))
        return;
    const int count = int(samples);
    const int channels = m_codec->ch_layout.nb_channels;
    uint8_t **planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, channels, count, AV_SAMPLE_FMT_FLTP, 0) < 0)
        return;
    av_samples_set_silence(planes, 0, count, channels, AV_SAMPLE_FMT_FLTP);
    if (av_audio_fifo_write(m_fifo, reinterpret_cast<void **>(planes), count) == count)
        m_fifoStart = 0;
    av_freep(&planes[0]);
    av_freep(&planes);
}

Result<void> AudioTrackEncoder::append(const AudioSample &samples, HostTime movieTime)
{
    if (samples.channels < 1 || samples.sampleRate < 1 || samples.frameCount() == 0)
        return {};
    int skip = 0;
    if (movieTime < HostTime{0})
        skip = int(std::ceil(-HostClock::seconds(movieTime) * samples.sampleRate));
    if (skip >= samples.frameCount())
        return {};
    if (Result<void> ready = prepareResampler(samples); !ready)
        return ready;
    const HostTime firstKept = movieTime + HostClock::fromSeconds(double(skip) / samples.sampleRate);
    if (!m_fifoStart)
        startWithSilence(positionOf(std::max(firstKept, HostTime{0})));
    else
        compensateDrift(positionOf(firstKept));

    const int inCount = samples.frameCount() - skip;
    const int outCapacity = swr_get_out_samples(m_resampler, inCount) + rate / 10;
    uint8_t **planes = nullptr;
    av_samples_alloc_array_and_samples(&planes, nullptr, m_codec->ch_layout.nb_channels, outCapacity,
                                       AV_SAMPLE_FMT_FLTP, 0);
    const auto *input =
        reinterpret_cast<const uint8_t *>(samples.interleaved.data() + skip * samples.channels);
    const int converted = swr_convert(m_resampler, planes, outCapacity, &input, inCount);
    if (converted > 0)
        av_audio_fifo_write(m_fifo, reinterpret_cast<void **>(planes), converted);
    av_freep(&planes[0]);
    av_freep(&planes);
    if (converted < 0)
        return AvError::from(converted, "swr_convert");
    return encodeReady(holdBack);
}

// Encodes whole frames while more than keep samples would stay behind.
Result<void> AudioTrackEncoder::encodeReady(int keep)
{
    const int frameSize = m_codec->frame_size > 0 ? m_codec->frame_size : 1024;
    while (av_audio_fifo_size(m_fifo) >= frameSize + keep) {
        if (Result<void> encoded = encodeFrame(frameSize); !encoded)
            return encoded;
    }
    return {};
}

Result<void> AudioTrackEncoder::encodeFrame(int count)
{
    AVFrame *frame = av_frame_alloc();
    frame->nb_samples = count;
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = rate;
    av_channel_layout_copy(&frame->ch_layout, &m_codec->ch_layout);
    int code = av_frame_get_buffer(frame, 0);
    if (code >= 0)
        code = av_audio_fifo_read(m_fifo, reinterpret_cast<void **>(frame->data), count);
    if (code < 0) {
        av_frame_free(&frame);
        return AvError::from(code, "audio frame");
    }
    frame->pts = *m_fifoStart;
    *m_fifoStart += count;
    Result<void> sent = sendAndWrite(frame);
    av_frame_free(&frame);
    return sent;
}

Result<void> AudioTrackEncoder::sendAndWrite(AVFrame *frame)
{
    if (int code = avcodec_send_frame(m_codec, frame); code < 0 && code != AVERROR_EOF)
        return AvError::from(code, "avcodec_send_frame (audio)");
    AVPacket *packet = av_packet_alloc();
    Result<void> written;
    for (;;) {
        const int code = avcodec_receive_packet(m_codec, packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            break;
        if (code < 0) {
            written = AvError::from(code, "avcodec_receive_packet (audio)");
            break;
        }
        av_packet_rescale_ts(packet, m_codec->time_base, m_stream->time_base);
        packet->stream_index = m_stream->index;
        written = m_muxer.write(packet);
        av_packet_unref(packet);
        if (!written)
            break;
    }
    av_packet_free(&packet);
    return written;
}

Result<void> AudioTrackEncoder::finish(std::optional<HostTime> stop)
{
    if (!m_fifoStart)
        return {};
    if (m_resampler) {
        // What the resampler still holds, then the cut at the stop time.
        uint8_t **planes = nullptr;
        const int capacity = rate;
        av_samples_alloc_array_and_samples(&planes, nullptr, m_codec->ch_layout.nb_channels, capacity,
                                           AV_SAMPLE_FMT_FLTP, 0);
        const int flushed = swr_convert(m_resampler, planes, capacity, nullptr, 0);
        if (flushed > 0)
            av_audio_fifo_write(m_fifo, reinterpret_cast<void **>(planes), flushed);
        av_freep(&planes[0]);
        av_freep(&planes);
    }
    int available = av_audio_fifo_size(m_fifo);
    if (stop) {
        const std::int64_t allowed = positionOf(*stop) - *m_fifoStart;
        available = int(std::clamp<std::int64_t>(allowed, 0, available));
    }
    const int frameSize = m_codec->frame_size > 0 ? m_codec->frame_size : 1024;
    while (available > 0) {
        const int count = std::min(available, frameSize);
        if (Result<void> encoded = encodeFrame(count); !encoded)
            return encoded;
        available -= count;
    }
    av_audio_fifo_reset(m_fifo);
    return sendAndWrite(nullptr);
}

std::optional<HostTime> AudioTrackEncoder::end() const
{
    if (!m_fifoStart)
        return std::nullopt;
    const std::int64_t position = *m_fifoStart + av_audio_fifo_size(m_fifo);
    return HostClock::fromSeconds(double(position) / rate);
}

} // namespace quillo
