// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QFuture>
#include <QString>

namespace quillo {

// Copies a span of a movie into a new file without encoding anything again: the video from the keyframe at
// or before the start, the frames before the start hidden by an edit list, so that the copy shows the
// source's exact frame at the start first; the sound from the start. A QuickTime movie stays QuickTime, every
// other one becomes MPEG-4.
class MovieTrimmer
{
public:
    MovieTrimmer() = delete;

    // Blocks. output must exist (a reserved name) and is overwritten; it is removed when the copy fails.
    static Result<void> copyRange(const QString &source, double start, double end, const QString &output);
    static QFuture<Result<void>> copyRangeAsync(const QString &source, double start, double end,
                                                const QString &output);
    // "mov" for a QuickTime source (by its extension in any case), else "mp4".
    static QString containerOf(const QString &path);
};

} // namespace quillo
