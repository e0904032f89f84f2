// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/I420Blur.h"

#include "imaging/FastBlur.h"
#include "media/I420Region.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>

namespace quillo {

namespace {

// The rounded mean of a box of width w as a multiply and a shift (exact for sums of 8-bit samples while
// the width stays below 2^20), as FastBlur rounds it.
struct Mean
{
    explicit Mean(int width) : half(std::uint32_t(width / 2)), inverse((std::uint64_t(1) << 48) / width + 1)
    {
    }
    std::uint8_t operator()(std::uint32_t sum) const
    {
        return std::uint8_t((std::uint64_t(sum + half) * inverse) >> 48);
    }
    std::uint32_t half;
    std::uint64_t inverse;
};

// One box across a row, in place; line holds the row with its edge samples repeated radius + 1 times.
void boxRow(std::uint8_t *row, int width, int radius, std::vector<std::uint8_t> &line)
{
    const int pad = radius + 1;
    line.resize(std::size_t(width + 2 * pad));
    std::uint8_t *padded = line.data() + pad;
    std::memcpy(padded, row, std::size_t(width));
    std::fill(line.data(), padded, padded[0]);
    std::fill(padded + width, padded + width + pad, padded[width - 1]);
    const Mean mean(2 * radius + 1);
    std::uint32_t sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += padded[i];
    for (int i = 0; i < width; ++i) {
        row[i] = mean(sum);
        sum += padded[i + radius + 1];
        sum -= padded[i - radius];
    }
}

// One box down every column at once, from one buffer of rows into another: a row of running sums moves
// down, so every access runs along a row.
void boxColumns(const std::uint8_t *from, std::uint8_t *to, int width, int height, int radius,
                std::vector<std::uint32_t> &sums)
{
    const auto row = [&](int y) { return from + std::size_t(std::clamp(y, 0, height - 1)) * width; };
    sums.assign(std::size_t(width), 0);
    for (int y = -radius; y <= radius; ++y) {
        const std::uint8_t *r = row(y);
        for (int x = 0; x < width; ++x)
            sums[std::size_t(x)] += r[x];
    }
    const Mean mean(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        std::uint8_t *out = to + std::size_t(y) * width;
        const std::uint8_t *entering = row(y + radius + 1);
        const std::uint8_t *leaving = row(y - radius);
        for (int x = 0; x < width; ++x) {
            out[x] = mean(sums[std::size_t(x)]);
            sums[std::size_t(x)] += std::uint32_t(entering[x]) - leaving[x];
        }
    }
}

} // namespace

void I420Blur::blur(AVFrame *frame, const QRect &rect, double sigma)
{
    const QRect area = I420Region::aligned(rect, QSize(frame->width, frame->height));
    if (area.isEmpty() || !(sigma >= 0.5))
        return;
    blurPlane(frame->data[0] + std::ptrdiff_t(area.y()) * frame->linesize[0] + area.x(), frame->linesize[0],
              area.width(), area.height(), sigma);
    const int chromaWidth = (area.width() + 1) / 2;
    const int chromaHeight = (area.height() + 1) / 2;
    for (int plane : {1, 2})
        blurPlane(frame->data[plane] + std::ptrdiff_t(area.y() / 2) * frame->linesize[plane] + area.x() / 2,
                  frame->linesize[plane], chromaWidth, chromaHeight, sigma / 2);
}

void I420Blur::blurPlane(std::uint8_t *plane, int stride, int width, int height, double sigma)
{
    if (!(sigma >= 0.5) || width < 1 || height < 1)
        return;
    const std::size_t size = std::size_t(width) * std::size_t(height);
    m_rows.resize(size);
    m_other.resize(size);
    for (int y = 0; y < height; ++y)
        std::memcpy(m_rows.data() + std::size_t(y) * width, plane + std::ptrdiff_t(y) * stride,
                    std::size_t(width));
    for (const int box : FastBlur::boxWidths(sigma)) {
        for (int y = 0; y < height; ++y)
            boxRow(m_rows.data() + std::size_t(y) * width, width, box / 2, m_line);
    }
    for (const int box : FastBlur::boxWidths(sigma)) {
        boxColumns(m_rows.data(), m_other.data(), width, height, box / 2, m_sums);
        m_rows.swap(m_other);
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(plane + std::ptrdiff_t(y) * stride, m_rows.data() + std::size_t(y) * width,
                    std::size_t(width));
}

} // namespace quillo
