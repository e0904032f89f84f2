// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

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

    // Opens the movie and reads its tracks, for every reader alike: probing decodes a frame of each track,
    // the picture too, so a movie that declares a picture past the decode limit is refused before anything
    // is decoded, and decoders refuse larger pictures while probing one that declares no size.
    // On failure *context is null.
    static Result<void> openTracks(AVFormatContext **context, const QString &path);

    // Pictures are held as 4 bytes a pixel, as images are: the same decode limit holds for both.
    static qint64 maximumPixels();
    static bool pictureTooLarge(int width, int height);
    static Error tooLarge();
};

} // namespace quillo
