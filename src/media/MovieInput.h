// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct AVFormatContext;

namespace quillo {

// Opens a movie file for reading. Only the containers we write or open (MP4, QuickTime, Matroska, WebM)
// are probed, and only local files are read: a playlist or concat list named like a movie could otherwise
// make FFmpeg read other files or reach the network.
class MovieInput
{
public:
    // avformat_open_input's contract: 0 or a negative FFmpeg code; *context is set only on success.
    static int open(AVFormatContext **context, const QString &path);
};

} // namespace quillo
