// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QByteArrayView>
#include <QImage>

#include <optional>

namespace quillo {

// A fast reader for the PNG files screenshot programs write: 8-bit RGB or RGBA, not interlaced, with no
// colour chunk but sRGB, and no transparency or text chunks. The image data is inflated in one go and its
// rows unfiltered into the image's own memory. The image is the one QImageReader gives for the same file,
// pixel for pixel and with the same format and density; files this reader does not cover are left to
// QImageReader.
//
// The bytes are outside input: the image's size is checked against the limit before anything is allocated,
// the data is inflated to exactly the size the header states, and a damaged file (a chunk cut short, a
// checksum that does not hold, data that does not inflate to the rows) is an error, never a read past the
// bytes given.
class PngDecoder
{
public:
    PngDecoder() = delete;

    // The image, or why png cannot be read; none when png is not a file of the kind above, for
    // QImageReader to read. limitBytes bounds the image's memory.
    static std::optional<Result<QImage>> decode(QByteArrayView png, qint64 limitBytes);
};

} // namespace quillo
