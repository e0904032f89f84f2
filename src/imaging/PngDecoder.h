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

    // Memory for an image, its pages touched beforehand: a new block costs a fault a page on first touch,
    // which can then be paid while the file is still being made (the portal's capture).
    class Memory
    {
    public:
        Memory() = default;
        // Enough for any image this reader decodes of that size; empty over limitBytes or when memory runs
        // out.
        static Memory forImage(QSize size, qint64 limitBytes);
        ~Memory();
        Memory(Memory &&other) noexcept;
        Memory &operator=(Memory &&other) noexcept;
        Memory(const Memory &) = delete;
        Memory &operator=(const Memory &) = delete;

    private:
        friend class PngDecoder;
        uchar *m_data = nullptr; // from malloc
        qsizetype m_bytes = 0;
    };

    // The image, or why png cannot be read; none when png is not a file of the kind above, for
    // QImageReader to read. limitBytes bounds the image's memory. The image takes memory when it is large
    // enough, and new memory otherwise.
    static std::optional<Result<QImage>> decode(QByteArrayView png, qint64 limitBytes, Memory memory);
    // Same in new memory (GCC cannot take "= {}" for a nested class with member initializers).
    static std::optional<Result<QImage>> decode(QByteArrayView png, qint64 limitBytes);
};

} // namespace quillo
