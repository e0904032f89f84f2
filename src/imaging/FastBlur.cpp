// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/FastBlur.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillo {

namespace {

// One box of width 2 x radius + 1 over a line of samples step bytes apart; a running sum keeps the
// cost per sample constant. The line is copied with its edge padding, so the loop has no bounds checks,
// and the rounded mean is a multiply and a shift: exact for any sum of 8-bit samples while the width stays
// below 2^20.
void boxLine(uchar *line, int length, qsizetype step, int radius, FastBlur::Edges edges,
             QVarLengthArray<uchar, 4096> &scratch)
{
    const int pad = radius + 1;
    scratch.resize(length + 2 * pad);
    uchar *padded = scratch.data() + pad;
    for (int i = 0; i < length; ++i)
        padded[i] = line[i * step];
    const bool clamp = edges == FastBlur::Edges::clamp;
    std::fill(scratch.data(), padded, clamp ? padded[0] : uchar(0));
    std::fill(padded + length, padded + length + pad, clamp ? padded[length - 1] : uchar(0));
    const int width = 2 * radius + 1;
    const quint64 inverse = (quint64(1) << 48) / quint64(width) + 1;
    quint32 sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += padded[i];
    for (int i = 0; i < length; ++i) {
        line[i * step] = uchar((quint64(sum + quint32(width / 2)) * inverse) >> 48);
        sum += padded[i + radius + 1];
        sum -= padded[i - radius];
    }
}

void boxPass(QImage &image, int radius, FastBlur::Edges edges)
{
    const int channels = image.depth() / 8;
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits();
    QVarLengthArray<uchar, 4096> scratch;
    for (int y = 0; y < image.height(); ++y)
        for (int c = 0; c < channels; ++c)
            boxLine(bits + y * stride + c, image.width(), channels, radius, edges, scratch);
    for (int x = 0; x < image.width(); ++x)
        for (int c = 0; c < channels; ++c)
            boxLine(bits + qsizetype(x) * channels + c, image.height(), stride, radius, edges, scratch);
}

} // namespace

std::array<int, 3> FastBlur::boxWidths(double sigma)
{
    // Widths of n boxes whose variances add up to sigma squared (box of width w: (w^2 - 1) / 12).
    constexpr int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const int lowerCount = int(std::lround(
        (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0)));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i)
        widths[i] = i < lowerCount ? lower : upper;
    return widths;
}

QImage FastBlur::gaussian(const QImage &image, double sigma, Edges edges)
{
    if (image.isNull() || !(sigma >= 0.5))
        return image;
    QImage result = image.format() == QImage::Format_Alpha8
                        ? image.copy()
                        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return image;
    for (const int width : boxWidths(sigma))
        boxPass(result, width / 2, edges);
    return result;
}

} // namespace quillo
