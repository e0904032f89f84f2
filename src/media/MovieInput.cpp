// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieInput.h"

#include "imaging/ImageOps.h"
#include "media/AvError.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <vector>

namespace quillo {

namespace {

bool declaresTooLarge(const AVFormatContext *format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters *track = format->streams[i]->codecpar;
        if (track->codec_type == AVMEDIA_TYPE_VIDEO &&
            MovieInput::pictureTooLarge(track->width, track->height))
            return true;
    }
    return false;
}

int probeWithPixelLimit(AVFormatContext *format)
{
    std::vector<AVDictionary *> options(format->nb_streams, nullptr);
    for (AVDictionary *&track : options)
        av_dict_set_int(&track, "max_pixels", MovieInput::maximumPixels(), 0);
    const int code = avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
    for (AVDictionary *&track : options)
        av_dict_free(&track);
    return code;
}

} // namespace

int MovieInput::open(AVFormatContext **context, const QString &path)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int code = avformat_open_input(context, QFile::encodeName(path).constData(), nullptr, &options);
    av_dict_free(&options);
    return code;
}

Result<void> MovieInput::openTracks(AVFormatContext **context, const QString &path)
{
    AvError::quietLibraryLogs();
    if (const int code = open(context, path); code < 0)
        return AvError::from(code, "avformat_open_input", AvError::Step::read);
    if (declaresTooLarge(*context)) {
        avformat_close_input(context);
        return tooLarge();
    }
    if (const int code = probeWithPixelLimit(*context); code < 0) {
        avformat_close_input(context);
        return AvError::from(code, "avformat_find_stream_info", AvError::Step::read);
    }
    return {};
}

qint64 MovieInput::maximumPixels()
{
    return (qint64(ImageOps::decodeLimitMegabytes) << 20) / 4;
}

bool MovieInput::pictureTooLarge(int width, int height)
{
    return qint64(width) * height > maximumPixels();
}

Error MovieInput::tooLarge()
{
    return Error::translated(Error::Kind::unreadable, "quillo::MovieFrameReader",
                             "The movie's picture is too large to open.");
}

} // namespace quillo
