// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace quillo {

// Averages square blocks of pixels straight from an image's rows. Qt's smooth scaling converts a picture in
// any format but RGB32 and premultiplied ARGB32 whole first: for a tall capture joined three bytes a pixel
// that is a second copy of hundreds of megabytes. Blocks of box x box source pixels make one pixel each;
// the columns and rows past the last whole block are left out.
class BoxAverage
{
public:
    BoxAverage() = delete;

    // RGB32, premultiplied ARGB32 and RGB888: what is averaged as it lies, byte by byte.
    static bool readsAsItLies(QImage::Format format);
    // Rows [firstOut, endOut) of the averaged picture (source.width() / box pixels wide, in source's format)
    // into out, stride bytes apart. Reads only source's rows of those blocks, so threads may fill disjoint
    // rows.
    static void reduceRows(const QImage &source, int box, uchar *out, qsizetype stride, int firstOut,
                           int endOut);
    // The whole picture averaged in blocks of box, in its format (RGB32 for RGB888, which Qt scales as it
    // lies) and colour space; null when it cannot be made (a format not read as it lies, a box below 1, no
    // memory).
    static QImage reduced(const QImage &source, int box);
    // Smoothly scaled to size. A three-byte picture is averaged down to about twice size into RGB32 first,
    // so that Qt never converts it whole.
    static QImage scaled(const QImage &image, QSize size);
};

} // namespace quillo
