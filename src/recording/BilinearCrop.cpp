// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/BilinearCrop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace quillo {

namespace {

// Sample positions along one axis: the first of two neighbours and the weight of the second, in 1/256.
struct Taps
{
    std::vector<int> index;
    std::vector<uint32_t> weight;
};

Taps taps(double start, double extent, int count, int limit)
{
    Taps result;
    result.index.resize(std::size_t(count));
    result.weight.resize(std::size_t(count));
    const double step = extent / count;
    for (int i = 0; i < count; ++i) {
        const double at = std::clamp(start + (i + 0.5) * step - 0.5, 0.0, double(limit - 1));
        int base = int(std::floor(at));
        uint32_t weight = uint32_t(std::lround((at - base) * 256));
        if (weight == 256) {
            ++base;
            weight = 0;
        }
        if (base >= limit - 1) { // the last pixel has no right neighbour
            base = std::max(0, limit - 2);
            weight = limit > 1 ? 256 : 0;
        }
        result.index[std::size_t(i)] = base;
        result.weight[std::size_t(i)] = weight;
    }
    return result;
}

// Blends two pixels channel by channel, two channels at once in each half of the word.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t keep = 256 - weight;
    const uint32_t rb = (((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * weight) >> 8) & 0x00ff00ffu;
    const uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * weight)) & 0xff00ff00u;
    return rb | ag;
}

bool wholeCopy(const QImage &source, const QRectF &rect, const QImage &target)
{
    const QRect whole = rect.toRect();
    return QRectF(whole) == rect && whole.size() == target.size() && source.rect().contains(whole);
}

} // namespace

void BilinearCrop::draw(const QImage &source, const QRectF &rect, QImage &target)
{
    if (source.isNull() || target.isNull() || rect.isEmpty())
        return;
    const int width = target.width();
    const int height = target.height();
    if (wholeCopy(source, rect, target)) {
        const QRect whole = rect.toRect();
        for (int y = 0; y < height; ++y) {
            const auto *from =
                reinterpret_cast<const uint32_t *>(source.constScanLine(whole.y() + y)) + whole.x();
            auto *to = reinterpret_cast<uint32_t *>(target.scanLine(y));
            for (int x = 0; x < width; ++x)
                to[x] = from[x] | 0xff000000u;
        }
        return;
    }
    const Taps columns = taps(rect.x(), rect.width(), width, source.width());
    const Taps rows = taps(rect.y(), rect.height(), height, source.height());
    // Rows first: the two source rows are blended once over the span the columns reach, then each target
    // pixel blends two neighbours of that row, two blends a pixel instead of three.
    const int first = columns.index.front();
    const int last = std::min(source.width() - 1, columns.index.back() + 1);
    std::vector<uint32_t> blended(std::size_t(last - first + 1));
    const qsizetype stride = source.bytesPerLine() / 4;
    const auto *pixels = reinterpret_cast<const uint32_t *>(source.constBits());
    for (int y = 0; y < height; ++y) {
        const uint32_t *top = pixels + stride * rows.index[std::size_t(y)] + first;
        const uint32_t *bottom = source.height() > 1 ? top + stride : top;
        const uint32_t rowWeight = rows.weight[std::size_t(y)];
        for (std::size_t i = 0; i < blended.size(); ++i)
            blended[i] = rowWeight ? mix(top[i], bottom[i], rowWeight) : top[i];
        const uint32_t *row = blended.data() - first;
        auto *to = reinterpret_cast<uint32_t *>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int i = columns.index[std::size_t(x)];
            const int j = std::min(i + 1, last);
            to[x] = mix(row[i], row[j], columns.weight[std::size_t(x)]) | 0xff000000u;
        }
    }
}

} // namespace quillo
