// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "media/AudioSample.h"
#include "media/HostClock.h"

#include <cstdint>
#include <memory>
#include <optional>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFrame;
struct AVStream;
struct SwrContext;

namespace quillo {

class FfmpegMovieMuxer;

// One AAC track at 48 kHz. Its samples are continuous: the track starts where its first sample was stamped,
// and from then on the source's clock drifting against the host clock is absorbed by resampling a little
// faster or slower (swresample compensation), never by gaps or dropped runs. The last half second stays
// unencoded until more arrives, so that a stop time can still cut it.
class AudioTrackEncoder
{
public:
    static Result<std::unique_ptr<AudioTrackEncoder>> create(FfmpegMovieMuxer &muxer, int channels,
                                                             int bitRate);
    ~AudioTrackEncoder();
    AudioTrackEncoder(const AudioTrackEncoder &) = delete;
    AudioTrackEncoder &operator=(const AudioTrackEncoder &) = delete;

    // samples whose first one plays at movieTime (negative: before the movie began; those are cut).
    Result<void> append(const AudioSample &samples, HostTime movieTime);
    // Cuts what lies at or after stop (movie time), encodes the rest and drains the encoder.
    Result<void> finish(std::optional<HostTime> stop);
    // Movie time just after the last sample kept; absent before any.
    std::optional<HostTime> end() const;

private:
    AudioTrackEncoder(FfmpegMovieMuxer &muxer, AVCodecContext *codec, AVStream *stream);
    Result<void> prepareResampler(const AudioSample &samples);
    void compensateDrift(std::int64_t expectedPosition);
    void startWithSilence(std::int64_t samples);
    Result<void> encodeReady(int keep);
    Result<void> encodeFrame(int count);
    Result<void> sendAndWrite(AVFrame *frame);
    std::int64_t producedPosition() const;

    FfmpegMovieMuxer &m_muxer;
    AVCodecContext *m_codec = nullptr;
    AVStream *m_stream = nullptr;
    SwrContext *m_resampler = nullptr;
    AVAudioFifo *m_fifo = nullptr;
    int m_inputRate = 0;
    int m_inputChannels = 0;
    std::optional<std::int64_t> m_fifoStart; // track position (48 kHz samples) of the fifo's first sample
};

} // namespace quillo
