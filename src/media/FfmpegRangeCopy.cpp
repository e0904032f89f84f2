// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FfmpegRangeCopy.h"

#include "media/AvError.h"
#include "media/MovieInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>

#include <cstring>
#include <memory>
#include <vector>

namespace quillo {

namespace {

struct InputCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct OutputCloser
{
    void operator()(AVFormatContext *context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct PacketFree
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

Error invalidRange()
{
    return Error::translated(Error::Kind::invalid, "quillo::MovieTrimmer",
                             "The range holds no part of the movie.");
}

struct Track
{
    int output = -1; // -1: left out
    bool video = false;
    std::int64_t start = 0; // in the input stream's time base
    std::int64_t end = 0;
    bool done = false;
    std::int64_t frameDuration = 0; // one frame (video) or one coded block of sound
};

// The presentation time of the last video frame that starts at or before start (the track's time base);
// start itself when none is found.
std::int64_t startOfFrameAt(AVFormatContext &in, int videoIndex, std::int64_t start)
{
    if (av_seek_frame(&in, videoIndex, start, AVSEEK_FLAG_BACKWARD) < 0)
        return start;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::int64_t best = AV_NOPTS_VALUE;
    // Packets come in decoding order: read on until one is decoded after the start.
    while (av_read_frame(&in, packet.get()) >= 0) {
        const bool video = packet->stream_index == videoIndex;
        const std::int64_t pts = packet->pts;
        const std::int64_t dts = packet->dts;
        av_packet_unref(packet.get());
        if (!video)
            continue;
        if (pts != AV_NOPTS_VALUE && pts <= start && (best == AV_NOPTS_VALUE || pts > best))
            best = pts;
        if (dts != AV_NOPTS_VALUE && dts > start)
            break;
    }
    return best == AV_NOPTS_VALUE ? start : best;
}

Result<void> copyInto(const QString &source, double start, double end, const QString &output,
                      const QString &containerName)
{
    if (!(end > start) || start < 0)
        return invalidRange();
    AVFormatContext *rawIn = nullptr;
    if (Result<void> opened = MovieInput::openTracks(&rawIn, source); !opened)
        return opened.error();
    std::unique_ptr<AVFormatContext, InputCloser> in(rawIn);

    AVFormatContext *rawOut = nullptr;
    const QByteArray container = containerName.toLatin1();
    const QByteArray outputName = QFile::encodeName(output);
    if (const int code =
            avformat_alloc_output_context2(&rawOut, nullptr, container.constData(), outputName.constData());
        code < 0)
        return AvError::from(code, "start the copy");
    std::unique_ptr<AVFormatContext, OutputCloser> out(rawOut);

    std::vector<Track> tracks(in->nb_streams);
    int videoIndex = -1;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream *stream = in->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        AVStream *copyStream = avformat_new_stream(out.get(), nullptr);
        if (!copyStream)
            return AvError::from(AVERROR(ENOMEM), "start the copy");
        if (const int code = avcodec_parameters_copy(copyStream->codecpar, stream->codecpar); code < 0)
            return AvError::from(code, "start the copy");
        copyStream->time_base = stream->time_base;
        av_dict_copy(&copyStream->metadata, stream->metadata, 0);
        Track &track = tracks[i];
        track.output = copyStream->index;
        track.video = type == AVMEDIA_TYPE_VIDEO;
        track.start = av_rescale_q(std::int64_t(start * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
        track.end = av_rescale_q(std::int64_t(end * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
        if (track.video && stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
            track.frameDuration = av_rescale_q(1, av_inv_q(stream->avg_frame_rate), stream->time_base);
        else if (!track.video && stream->codecpar->frame_size > 0 && stream->codecpar->sample_rate > 0)
            track.frameDuration =
                av_rescale_q(stream->codecpar->frame_size, AVRational{1, stream->codecpar->sample_rate},
                             stream->time_base);
        if (track.video && videoIndex < 0)
            videoIndex = int(i);
    }
    if (videoIndex < 0)
        return Error::translated(Error::Kind::invalid, "quillo::MovieTrimmer",
                                 "The movie has no video track.");
    const AVStream *video = in->streams[videoIndex];
    if (const std::uint8_t *matrix = av_stream_get_side_data(video, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        if (std::uint8_t *copied = av_stream_new_side_data(
                out->streams[tracks[videoIndex].output], AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)))
            std::memcpy(copied, matrix, 9 * sizeof(std::int32_t));
    }

    // The copy starts where the frame shown at the start begins, so that frame is shown whole.
    const std::int64_t frameStart = startOfFrameAt(*in, videoIndex, tracks[videoIndex].start);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        if (tracks[i].output >= 0)
            tracks[i].start = av_rescale_q(frameStart, video->time_base, in->streams[i]->time_base);
    }

    if (const int code = avio_open(&out->pb, outputName.constData(), AVIO_FLAG_WRITE); code < 0)
        return AvError::from(code, "write the copy");
    if (const int code = avformat_write_header(out.get(), nullptr); code < 0)
        return AvError::from(code, "write the copy");
    if (const int code = av_seek_frame(in.get(), videoIndex, tracks[videoIndex].start, AVSEEK_FLAG_BACKWARD);
        code < 0)
        return AvError::from(code, "find the start", AvError::Step::seek);

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    int picturesCopied = 0;
    for (;;) {
        const int read = av_read_frame(in.get(), packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return AvError::from(read, "read the movie", AvError::Step::read);
        Track &track = tracks[packet->stream_index];
        const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        bool keep = track.output >= 0 && !track.done && pts != AV_NOPTS_VALUE && pts < track.end;
        if (keep && !track.video && pts + packet->duration <= track.start)
            keep = false;
        // Frames may be stored before earlier ones are shown: a track is done once decoding passes the end.
        if (track.output >= 0 && packet->dts != AV_NOPTS_VALUE && packet->dts >= track.end)
            track.done = true;
        if (keep) {
            // Fragmented recordings leave packet durations out; without one the last frame falls outside
            // the edit list.
            if (packet->duration <= 0)
                packet->duration = track.frameDuration;
            // A still screen is recorded as frames that last long: the last one kept ends at the range's
            // end, or the copy runs past it.
            if (track.video && packet->pts != AV_NOPTS_VALUE && packet->pts + packet->duration > track.end)
                packet->duration = track.end - packet->pts;
            // Times before the start come out negative: the muxer hides them behind an edit list.
            if (packet->pts != AV_NOPTS_VALUE)
                packet->pts -= track.start;
            if (packet->dts != AV_NOPTS_VALUE)
                packet->dts -= track.start;
            const AVRational from = in->streams[packet->stream_index]->time_base;
            packet->stream_index = track.output;
            av_packet_rescale_ts(packet.get(), from, out->streams[track.output]->time_base);
            packet->pos = -1;
            picturesCopied += track.video ? 1 : 0;
            if (const int code = av_interleaved_write_frame(out.get(), packet.get()); code < 0)
                return AvError::from(code, "write the copy");
        }
        av_packet_unref(packet.get());
        bool allDone = true;
        for (const Track &t : tracks)
            allDone = allDone && (t.output < 0 || t.done);
        if (allDone)
            break;
    }
    // A header may promise samples past the end of the file: a copy without a picture is no copy.
    if (picturesCopied == 0)
        return Error::translated(Error::Kind::unreadable, "quillo::MovieTrimmer",
                                 "The movie holds no picture in that range; the file may be cut short.");
    if (const int code = av_write_trailer(out.get()); code < 0)
        return AvError::from(code, "finish the copy");
    return {};
}

} // namespace

Result<void> FfmpegRangeCopy::copy(const QString &source, double start, double end, const QString &output,
                                   const QString &container)
{
    return copyInto(source, start, end, output, container);
}

} // namespace quillo
