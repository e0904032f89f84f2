// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FfmpegMovieMuxer.h"

#include "media/AvError.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace quillo {

namespace {

const char *formatName(MovieSettings::Container container)
{
    return container == MovieSettings::Container::mov ? "mov" : "mp4";
}

} // namespace

bool FfmpegMovieMuxer::wantsGlobalHeaders(MovieSettings::Container container)
{
    const AVOutputFormat *format = av_guess_format(formatName(container), nullptr, nullptr);
    return format && (format->flags & AVFMT_GLOBALHEADER);
}

Result<std::unique_ptr<FfmpegMovieMuxer>> FfmpegMovieMuxer::create(const QString &path,
                                                                   MovieSettings::Container container)
{
    const char *format = formatName(container);
    const QByteArray file = path.toUtf8();
    AVFormatContext *context = nullptr;
    if (int code = avformat_alloc_output_context2(&context, nullptr, format, file.constData()); code < 0)
        return AvError::from(code, "avformat_alloc_output_context2");
    std::unique_ptr<FfmpegMovieMuxer> muxer(new FfmpegMovieMuxer(context));
    if (int code = avio_open(&context->pb, file.constData(), AVIO_FLAG_WRITE); code < 0)
        return AvError::from(code, "avio_open");
    // Each packet goes to the file at once; fragments are complete on disk as soon as they are written.
    context->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    return muxer;
}

FfmpegMovieMuxer::~FfmpegMovieMuxer()
{
    close();
}

Result<void> FfmpegMovieMuxer::start()
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    av_dict_set(&options, "frag_duration", "1000000", 0);
    const int code = avformat_write_header(m_context, &options);
    av_dict_free(&options);
    if (code < 0)
        return AvError::from(code, "avformat_write_header");
    m_started = true;
    return {};
}

Result<void> FfmpegMovieMuxer::write(AVPacket *packet)
{
    if (int code = av_interleaved_write_frame(m_context, packet); code < 0)
        return AvError::from(code, "av_interleaved_write_frame");
    if (m_context->pb->error < 0)
        return AvError::from(m_context->pb->error, "write");
    return {};
}

Result<void> FfmpegMovieMuxer::finish()
{
    int code = av_write_trailer(m_context);
    m_started = false;
    if (code >= 0)
        avio_flush(m_context->pb);
    if (code >= 0 && m_context->pb->error < 0)
        code = m_context->pb->error;
    const int closed = avio_closep(&m_context->pb);
    if (code < 0)
        return AvError::from(code, "av_write_trailer");
    if (closed < 0)
        return AvError::from(closed, "avio_close");
    return {};
}

void FfmpegMovieMuxer::abandon()
{
    m_started = false;
    if (m_context && m_context->pb)
        avio_closep(&m_context->pb);
}

void FfmpegMovieMuxer::close()
{
    if (!m_context)
        return;
    abandon();
    avformat_free_context(m_context);
    m_context = nullptr;
}

} // namespace quillo
