// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FfmpegAudioStreamCopy.h"
#include "media/MovieInput.h"

#include "media/AvError.h"
#include "media/FfmpegMovieMuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <vector>

namespace quillo {

namespace {

constexpr double interleaveMargin = 2.0;

} // namespace

struct FfmpegAudioStreamCopy::State
{
    AVFormatContext *format = nullptr;
    AVPacket *packet = av_packet_alloc();
    bool hasPacket = false;
    bool drained = false;
    std::vector<AVStream *> outputs; // by source stream index; null for a stream not copied
    FfmpegMovieMuxer *muxer = nullptr;
    double start = 0;
    double end = 0;

    ~State()
    {
        av_packet_free(&packet);
        avformat_close_input(&format);
    }

    double timeOf(const AVPacket *p) const
    {
        const AVStream *stream = format->streams[p->stream_index];
        const std::int64_t pts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        return pts == AV_NOPTS_VALUE ? 0 : double(pts) * av_q2d(stream->time_base);
    }
    bool readNext();
    Result<void> write();
};

bool FfmpegAudioStreamCopy::State::readNext()
{
    while (!drained) {
        if (av_read_frame(format, packet) < 0) {
            drained = true;
            return false;
        }
        if (outputs[std::size_t(packet->stream_index)])
            return true;
        av_packet_unref(packet);
    }
    return false;
}

Result<void> FfmpegAudioStreamCopy::State::write()
{
    AVStream *in = format->streams[packet->stream_index];
    AVStream *out = outputs[std::size_t(packet->stream_index)];
    const std::int64_t shift =
        av_rescale_q(std::int64_t(start * AV_TIME_BASE), AV_TIME_BASE_Q, in->time_base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= shift;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= shift;
    av_packet_rescale_ts(packet, in->time_base, out->time_base);
    packet->stream_index = out->index;
    packet->pos = -1;
    Result<void> written = muxer->write(packet);
    av_packet_unref(packet);
    return written;
}

Result<std::unique_ptr<FfmpegAudioStreamCopy>>
FfmpegAudioStreamCopy::create(const QString &source, FfmpegMovieMuxer &muxer, double start, double duration)
{
    auto state = std::make_unique<State>();
    state->muxer = &muxer;
    state->start = start;
    state->end = start + duration;
    if (Result<void> opened = MovieInput::openTracks(&state->format, source); !opened)
        return opened.error();
    const AVOutputFormat *output = muxer.context()->oformat;
    state->outputs.assign(state->format->nb_streams, nullptr);
    for (unsigned i = 0; i < state->format->nb_streams; ++i) {
        AVStream *in = state->format->streams[i];
        if (in->codecpar->codec_type != AVMEDIA_TYPE_AUDIO ||
            avformat_query_codec(output, in->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
            continue;
        AVStream *out = avformat_new_stream(muxer.context(), nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
            continue;
        // The source container's tag may mean something else in the output's.
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        state->outputs[i] = out;
    }
    if (start > 0) {
        // Any audio stream will do: the seek lands on a packet at or before start, and earlier ones are
        // skipped on reading.
        const std::int64_t target = std::int64_t(start * AV_TIME_BASE);
        avformat_seek_file(state->format, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD);
    }
    return std::unique_ptr<FfmpegAudioStreamCopy>(new FfmpegAudioStreamCopy(std::move(state)));
}

FfmpegAudioStreamCopy::FfmpegAudioStreamCopy(std::unique_ptr<State> state) : m_state(std::move(state)) {}

FfmpegAudioStreamCopy::~FfmpegAudioStreamCopy() = default;

int FfmpegAudioStreamCopy::trackCount() const
{
    int count = 0;
    for (const AVStream *out : m_state->outputs)
        count += out ? 1 : 0;
    return count;
}

Result<void> FfmpegAudioStreamCopy::copyUntil(double seconds)
{
    State &state = *m_state;
    if (trackCount() == 0)
        return {};
    for (;;) {
        if (!state.hasPacket) {
            if (!state.readNext())
                return {};
            state.hasPacket = true;
        }
        const double time = state.timeOf(state.packet);
        if (time >= state.end) {
            // Tracks interleave only roughly; past the range by a margin no track has more to give.
            state.drained = time >= state.end + interleaveMargin;
            av_packet_unref(state.packet);
            state.hasPacket = false;
            continue;
        }
        if (time - state.start >= seconds)
            return {};
        state.hasPacket = false;
        if (time < state.start) {
            av_packet_unref(state.packet);
            continue;
        }
        if (Result<void> written = state.write(); !written)
            return written;
    }
}

Result<void> FfmpegAudioStreamCopy::finish()
{
    return copyUntil(m_state->end - m_state->start);
}

} // namespace quillo
