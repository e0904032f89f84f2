// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QString>

namespace quillo {

// MovieTrimmer's copy in the movie module, on FFmpeg's demuxers and muxers (no decoding).
class FfmpegRangeCopy
{
public:
    FfmpegRangeCopy() = delete;

    // container is FFmpeg's name of the output's format ("mp4", "mov").
    static Result<void> copy(const QString &source, double start, double end, const QString &output,
                             const QString &container);
};

} // namespace quillo
