// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

struct AVFrame;

namespace quillo {

// A rectangle of an 8-bit 4:2:0 frame (BT.601, limited range) taken out as a picture and put back, so that
// drawing over a small part of a movie frame converts only that part. Rectangles are widened to even
// coordinates first: a chroma sample covers two by two pixels.
class I420Region
{
public:
    I420Region() = delete;

    // rect clipped to the frame and widened to even edges (the frame's own edge may stay odd).
    static QRect aligned(const QRect &rect, const QSize &frame);
    // The pixels of an aligned rectangle as Format_RGB32, drawn into buffer's memory (made the frame's
    // size when it is smaller), so that a run of frames reuses one allocation; null when it cannot be made.
    static QImage toImage(const AVFrame *frame, const QRect &rect, QImage &buffer);
    // Writes a Format_RGB32 picture back over the frame at an aligned position.
    static void write(const QImage &image, const QPoint &at, AVFrame *frame);
};

} // namespace quillo
