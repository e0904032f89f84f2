// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

namespace quillo {

// Decodes an animated GIF's frames for the stage, on the calling thread (a worker): a picture larger than
// images may be is refused, frames are kept at most `fit` in size (proportions kept, never enlarged), and
// decoding stops at a frame count or a byte total, so that a GIF of thousands of huge frames costs a
// bounded time and memory.
class GifFrameDecoder
{
public:
    struct Frame
    {
        QImage image;
        int delayMs = 100;
    };
    struct Budget
    {
        QSize fit{1920, 1920};
        int frames = 2000;
        qint64 bytes = qint64(256) << 20;
    };
    struct Frames
    {
        QList<Frame> frames;
        bool cut = false; // the budget ended the decoding before the GIF's end
    };

    // each: called with every frame as it is decoded. stop: read between frames; a stop answers the frames
    // decoded so far.
    static Result<Frames> decode(const QString &path, const Budget &budget, const std::atomic_bool &stop,
                                 const std::function<void(const Frame &)> &each = {});
};

} // namespace quillo
