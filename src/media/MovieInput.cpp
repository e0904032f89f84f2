// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieInput.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace quillo {

int MovieInput::open(AVFormatContext **context, const QString &path)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int code = avformat_open_input(context, QFile::encodeName(path).constData(), nullptr, &options);
    av_dict_free(&options);
    return code;
}

} // namespace quillo
