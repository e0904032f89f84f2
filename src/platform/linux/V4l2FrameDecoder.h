// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

namespace quillo {

// How a camera lays out its frames, as V4L2 states it: the fourcc, the picture's size and, for raw formats,
// the bytes from one row to the next (drivers may pad rows past width x 2).
struct V4l2FrameFormat
{
    quint32 fourcc = 0;
    QSize size;
    int bytesPerLine = 0;
};

// One captured frame as an RGB image: V4L2_PIX_FMT_MJPEG (with or without its Huffman tables, as USB
// cameras leave them out) or V4L2_PIX_FMT_YUYV; null when the data is short, broken or of another format.
QImage decodeV4l2Frame(const uchar *data, size_t length, const V4l2FrameFormat &format);

} // namespace quillo
