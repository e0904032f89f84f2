// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <functional>
#include <optional>

namespace quillo {

// Lossless fast PNG writer that ImageOps::encode uses for PNG. Tuned for screen content: the filter
// is picked per row, rows are deflated in independent slices across cores and the slices are joined
// into one zlib stream, so the output is a standard single-stream PNG. Pixels are written as 8-bit
// straight RGBA, or RGB when every pixel is opaque, exactly as QImage::convertToFormat gives them; the
// output does not depend on the number of threads.
class PngEncoder
{
public:
    struct Options
    {
        int threads = 0; // 0 = all cores
        int level = -1;  // -1 = tuned default (chosen per slice); 0 = stored; 1..12 = libdeflate level
    };

    // Takes the next bytes of the file, in order and from one thread at a time; answers false to stop.
    using Sink = std::function<bool(QByteArrayView)>;
    // Called on an encoding thread once the rows [first, end) are encoded, while they are likely still in the
    // cache, so other work on the same pixels can ride along. Every row is in exactly one call; calls for
    // different rows may run at the same time.
    using RowsEncoded = std::function<void(int first, int end)>;

    // Largest width or height, and largest pixel count (1 GiB as RGBA), accepted.
    static constexpr int maxSide = 65535;
    static constexpr qint64 maxPixels = qint64(1) << 28;

    // dotsPerInch goes into pHYs (none when it is not a positive number); the image's colour space goes into
    // sRGB (none or sRGB) or iCCP (any other); no text chunks. None for a null, zero-size or over-limit
    // image, or when memory runs out.
    static std::optional<QByteArray> encode(const QImage &image, double dotsPerInch, const Options &options);
    // Same with the default options (GCC cannot take "= {}" for a nested struct with member initializers).
    static std::optional<QByteArray> encode(const QImage &image, double dotsPerInch);
    // Same bytes, handed to sink while the image is encoded: each slice's data goes out as soon as it and the
    // ones before it are done, so the file never has to be held whole. False when the image is refused, the
    // encode fails or sink answers false; sink may then have had a part of the file.
    static bool encode(const QImage &image, double dotsPerInch, const Options &options, const Sink &sink,
                       const RowsEncoded &rowsEncoded = {});

    // The PNG file png, which image was decoded from unchanged, with the metadata encode would write: its
    // header and pixel chunks (PLTE, tRNS, IDAT, IEND) as they are, and sRGB or iCCP and pHYs made as encode
    // makes them; every other ancillary chunk (text, time, its own colour chunks) is left out. None when png
    // is not a well-formed file of image's size, or holds a critical chunk this does not know.
    static std::optional<QByteArray> restamp(QByteArrayView png, const QImage &image, double dotsPerInch);
};

} // namespace quillo
