// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/FastBlur.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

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

// The same box down the byte columns [begin, end) of every row at once: one running sum per byte,
// walking the rows in order, so the pass reads memory row after row instead of one byte per row (a cache
// line per byte on wide images). Each byte is averaged exactly as boxLine would. Where the row entering
// the box equals the one leaving it (a shape's long straight sides), the sums stay and the output row is
// the last one again: a copy, not a sum per byte. The rows the box spans are kept as they were before
// this pass in a small ring, as each output row is written over its input: no copy of the whole image
// (whose fresh pages cost more than the sums on a small mask).
void boxColumns(QImage &image, int radius, FastBlur::Edges edges, qsizetype begin, qsizetype end)
{
    const int height = image.height();
    const size_t bytes = size_t(end - begin);
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits() + begin;
    const auto input = [&](int y) { return bits + y * stride; };
    // For each row, the first of the run of equal rows it belongs to; found before any row is written.
    std::vector<int> runStart(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        runStart[size_t(y)] =
            y > 0 && std::memcmp(input(y - 1), input(y), bytes) == 0 ? runStart[size_t(y - 1)] : y;
    const bool clamp = edges == FastBlur::Edges::clamp;
    // Rows beyond the image are its edge rows when clamped, zeros (one run of their own) otherwise.
    const auto runOf = [&](int y) {
        if (y < 0 || y >= height)
            return clamp ? runStart[size_t(std::clamp(y, 0, height - 1))] : -1;
        return runStart[size_t(y)];
    };
    const std::vector<uchar> top(input(0), input(0) + bytes),
        bottom(input(height - 1), input(height - 1) + bytes);
    const std::vector<uchar> zeros(bytes, 0);
    // Rows y - radius to y + radius + 1 as they came in.
    const int span = 2 * radius + 2;
    std::vector<uchar> ring(size_t(span) * bytes);
    const auto slot = [&](int y) { return ring.data() + size_t(y % span) * bytes; };
    const auto row = [&](int y) -> const uchar * {
        if (y < 0)
            return clamp ? top.data() : zeros.data();
        if (y >= height)
            return clamp ? bottom.data() : zeros.data();
        return slot(y);
    };
    const auto takeIn = [&](int y) {
        if (y >= 0 && y < height)
            std::memcpy(slot(y), input(y), bytes);
    };
    const int width = 2 * radius + 1;
    const quint64 inverse = (quint64(1) << 48) / quint64(width) + 1;
    std::vector<quint32> sums(bytes, 0);
    for (int y = -radius; y <= radius; ++y) {
        takeIn(y);
        const uchar *in = row(y);
        for (size_t i = 0; i < bytes; ++i)
            sums[i] += in[i];
    }
    bool unchanged = false;
    for (int y = 0; y < height; ++y) {
        // Before its row is written over; the slot it takes held row y - radius - 1, out of the box now.
        takeIn(y + radius + 1);
        uchar *out = input(y);
        if (unchanged) {
            std::memcpy(out, out - stride, bytes);
        } else {
            for (size_t i = 0; i < bytes; ++i)
                out[i] = uchar((quint64(sums[i] + quint32(width / 2)) * inverse) >> 48);
        }
        unchanged = runOf(y + radius + 1) == runOf(y - radius);
        if (unchanged)
            continue;
        const uchar *entering = row(y + radius + 1);
        const uchar *leaving = row(y - radius);
        for (size_t i = 0; i < bytes; ++i)
            sums[i] += quint32(entering[i]) - quint32(leaving[i]);
    }
}

// The box across the rows [begin, end); a row equal to the one above it gets that row's output.
void boxRows(QImage &image, int radius, FastBlur::Edges edges, int begin, int end)
{
    const int channels = image.depth() / 8;
    const qsizetype stride = image.bytesPerLine();
    const size_t rowBytes = size_t(image.width()) * size_t(channels);
    uchar *bits = image.bits();
    // Found before any row is written over.
    std::vector<bool> repeats(size_t(std::max(0, end - begin)));
    for (int y = begin + 1; y < end; ++y)
        repeats[size_t(y - begin)] = std::memcmp(bits + y * stride, bits + (y - 1) * stride, rowBytes) == 0;
    QVarLengthArray<uchar, 4096> scratch;
    for (int y = begin; y < end; ++y) {
        uchar *line = bits + y * stride;
        if (repeats[size_t(y - begin)]) {
            std::memcpy(line, line - stride, rowBytes);
            continue;
        }
        for (int c = 0; c < channels; ++c)
            boxLine(line + c, image.width(), channels, radius, edges, scratch);
    }
}

// One box across, then one down; each direction split into parts that the runner may take side by side.
void boxPass(QImage &image, int radius, FastBlur::Edges edges, int parts, const FastBlur::Runner &run)
{
    const int channels = image.depth() / 8;
    const int height = image.height();
    run(parts,
        [&](int part) { boxRows(image, radius, edges, height * part / parts, height * (part + 1) / parts); });
    const qsizetype rowBytes = qsizetype(image.width()) * channels;
    run(parts, [&](int part) {
        const qsizetype begin = rowBytes * part / parts, end = rowBytes * (part + 1) / parts;
        if (end > begin)
            boxColumns(image, radius, edges, begin, end);
    });
}

void inTurn(int count, const std::function<void(int)> &work)
{
    for (int i = 0; i < count; ++i)
        work(i);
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
    return gaussian(image, sigma, edges, 1, inTurn);
}

QImage FastBlur::gaussian(const QImage &image, double sigma, Edges edges, int parts, const Runner &run)
{
    if (image.isNull() || !(sigma >= 0.5))
        return image;
    QImage result = image.format() == QImage::Format_Alpha8
                        ? image.copy()
                        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return image;
    for (const int width : boxWidths(sigma))
        boxPass(result, width / 2, edges, std::max(1, parts), run);
    return result;
}

} // namespace quillo
