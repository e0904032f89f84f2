// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace quillo {

// Turns a movie (or a span of it) into a looping animated GIF: frames sampled from the middle of each
// display interval, no wider than maxWidth, each reduced to its own palette on worker threads (a bounded
// window of frames in flight) and written in order, only the rectangle that changed since the frame before.
class GifEncoder
{
public:
    struct Request
    {
        QString movie;
        int fps = 15;
        int maxWidth = 960;
        // Start and length in seconds of movie time; absent = the whole movie.
        std::optional<std::pair<double, double>> range;
        // Where the GIF goes, named after the movie (" 2", " 3", ... when taken).
        QString folder;
    };

    // Blocks; callers run it off the interface thread (encodeAsync). Answers the GIF's path.
    static Result<QString> encode(const Request &request);
    static QFuture<Result<QString>> encodeAsync(Request request);
};

} // namespace quillo
