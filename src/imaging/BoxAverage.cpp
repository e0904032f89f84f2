// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/BoxAverage.h"

#include "core/BandWorkers.h"

#include <QColorSpace>

#include <algorithm>
#include <vector>

namespace quillo {

namespace {

// Fewer averaged rows than this are not worth another thread.
constexpr int minBandRows = 64;

// The k source rows of output rows [firstOut, endOut) added up, byte by byte (a loop the compiler
// vectorises), then each run of k pixels of those sums averaged. Narrow sums while k rows of 255 fit in them.
// With toRgb32, three-byte pixels are written as RGB32 ones.
template <typename Sum, int channels, bool toRgb32>
void reduceWith(const QImage &source, int k, uchar *reduced, qsizetype stride, int width, int firstOut,
                int endOut)
{
    const size_t span = size_t(width) * size_t(k) * channels;
    std::vector<Sum> columns(span);
    const quint32 area = quint32(k) * quint32(k);
    for (int y = firstOut; y < endOut; ++y) {
        std::fill(columns.begin(), columns.end(), Sum(0));
        for (int row = y * k; row < (y + 1) * k; ++row) {
            const uchar *pixels = source.constScanLine(row);
            Sum *sum = columns.data();
            for (size_t i = 0; i < span; ++i)
                sum[i] = Sum(sum[i] + pixels[i]);
        }
        uchar *out = reduced + qsizetype(y) * stride;
        for (int x = 0; x < width; ++x) {
            const Sum *block = columns.data() + size_t(x) * size_t(k) * channels;
            quint32 channel[channels] = {};
            for (int i = 0; i < k; ++i) {
                for (int c = 0; c < channels; ++c)
                    channel[c] += block[i * channels + c];
            }
            for (int c = 0; c < channels; ++c)
                channel[c] = (channel[c] + area / 2) / area;
            if constexpr (toRgb32) {
                reinterpret_cast<QRgb *>(out)[x] = qRgb(int(channel[0]), int(channel[1]), int(channel[2]));
            } else {
                for (int c = 0; c < channels; ++c)
                    out[x * channels + c] = uchar(channel[c]);
            }
        }
    }
}

template <int channels, bool toRgb32 = false>
void reduceChannels(const QImage &source, int box, uchar *out, qsizetype stride, int firstOut, int endOut)
{
    const int width = source.width() / box;
    if (box * 255 <= 0xffff)
        reduceWith<quint16, channels, toRgb32>(source, box, out, stride, width, firstOut, endOut);
    else
        reduceWith<quint32, channels, toRgb32>(source, box, out, stride, width, firstOut, endOut);
}

} // namespace

bool BoxAverage::readsAsItLies(QImage::Format format)
{
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32 ||
           format == QImage::Format_RGB888;
}

void BoxAverage::reduceRows(const QImage &source, int box, uchar *out, qsizetype stride, int firstOut,
                            int endOut)
{
    if (source.format() == QImage::Format_RGB888)
        reduceChannels<3>(source, box, out, stride, firstOut, endOut);
    else
        reduceChannels<4>(source, box, out, stride, firstOut, endOut);
}

QImage BoxAverage::reduced(const QImage &source, int box)
{
    if (box < 1 || !readsAsItLies(source.format()) || source.width() < box || source.height() < box)
        return {};
    // Three-byte pixels come out as RGB32, which Qt scales as it lies.
    const bool threeBytes = source.format() == QImage::Format_RGB888;
    QImage result(source.width() / box, source.height() / box,
                  threeBytes ? QImage::Format_RGB32 : source.format());
    if (result.isNull())
        return result;
    // Rows in bands on the band threads: a tall picture is hundreds of megabytes to read.
    uchar *const bits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    const int bands = std::clamp(result.height() / minBandRows, 1, BandWorkers::helpers() + 1);
    const int bandRows = (result.height() + bands - 1) / bands;
    BandWorkers::run(bands, [&](int band) {
        const int first = band * bandRows;
        const int end = std::min(result.height(), first + bandRows);
        if (threeBytes)
            reduceChannels<3, true>(source, box, bits, stride, first, end);
        else
            reduceRows(source, box, bits, stride, first, end);
    });
    result.setColorSpace(source.colorSpace());
    return result;
}

QImage BoxAverage::scaled(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty() || image.size() == size)
        return image;
    const bool scaledAsItLies =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    const int box = std::min(image.width() / size.width(), image.height() / size.height()) / 2;
    if (scaledAsItLies || box < 2 || !readsAsItLies(image.format()))
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage reduced = BoxAverage::reduced(image, box);
    if (reduced.isNull())
        return reduced;
    return reduced.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace quillo
