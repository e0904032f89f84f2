// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The fast PNG writer: any small image in any pixel format, at any level and thread count, must come back
// from libpng bit-exact (as straight 8-bit RGBA).
#include "FuzzSupport.h"

#include "imaging/PngEncoder.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>

using namespace quillo;

namespace {

constexpr QImage::Format formats[] = {
    QImage::Format_ARGB32,
    QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB32,
    QImage::Format_RGBA8888,
    QImage::Format_RGBA8888_Premultiplied,
    QImage::Format_RGB888,
    QImage::Format_RGBA64,
    QImage::Format_RGBA64_Premultiplied,
    QImage::Format_Grayscale8,
    QImage::Format_Grayscale16,
    QImage::Format_RGB16,
    QImage::Format_Indexed8,
    QImage::Format_Mono,
};

QImage decoded(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Header: width, height (1-64 each), format, level, threads (1-4: the output must not depend on them);
    // the rest fills the pixels, repeated.
    if (size < 6)
        return 0;
    const int width = data[0] % 64 + 1, height = data[1] % 64 + 1;
    const QImage::Format format = formats[data[2] % std::size(formats)];
    PngEncoder::Options options;
    options.level = int(data[3] % 14) - 1;
    options.threads = data[4] % 4 + 1;
    const uint8_t *pixels = data + 5;
    const size_t pixelBytes = size - 5;

    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width * 4; ++x)
            row[x] = pixels[(size_t(y) * width * 4 + x) % pixelBytes];
    }
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
        image = image.convertToFormat(format, Qt::ThresholdDither);
    else
        image = image.convertToFormat(format);

    const std::optional<QByteArray> png = PngEncoder::encode(image, 72.0 * (1 + data[4] % 3), options);
    fuzzing::check(png.has_value(), "a small image was not encoded");
    const QImage back = decoded(*png);
    fuzzing::check(back.size() == image.size(), "the PNG does not read back at its size");
    const QImage expected = image.convertToFormat(QImage::Format_RGBA8888);
    const QImage actual = back.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        fuzzing::check(std::memcmp(expected.constScanLine(y), actual.constScanLine(y), size_t(width) * 4) ==
                           0,
                       "pixels changed through the PNG", QString::number(y));
    return 0;
}
