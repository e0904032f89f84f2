// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>

namespace quillo {

// Walks a GIF's blocks without decoding a pixel, to count its frames only as far as a caller needs: the
// image descriptors are found by skipping each block's sub-blocks, so the walk reads the compressed bytes of
// the frames before the one it stops at and nothing after it. Qt's own count (QImageReader::imageCount)
// decodes the whole file: half a second for a 46 MB GIF of two million frames.
class GifBlockWalker
{
public:
    // Whether device (open for reading, at the start of the data) holds a GIF with at least two frames; false
    // for anything that is no GIF or ends before its second frame starts. Reads from device.
    static bool hasSeveralFrames(QIODevice &device);
};

} // namespace quillo
