// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QFuture>
#include <QString>

#include <atomic>
#include <memory>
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
    // Set from another thread to stop before the next frame: the encoding then fails as cancelled and leaves
    // no file. Null: it always runs to the end.
    using Stop = std::shared_ptr<const std::atomic_bool>;

    // Blocks; callers run it off the interface thread (encodeAsync). Answers the GIF's path.
    static Result<QString> encode(const Request &request, const Stop &stop = {});
    static QFuture<Result<QString>> encodeAsync(Request request, Stop stop = {});
};

} // namespace quillo
