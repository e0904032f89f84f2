// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/I420Overlay.h"

#include "media/I420Region.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <libyuv/convert.h>

#include <QPainter>

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillo {

namespace {

// What a frame's level becomes under the overlay: base + level x left / 255, where base is the overlay's
// level less its plane's zero scaled the same way (so that a transparent pixel, 255 left and base 0, comes
// out unchanged). The product fits 16 bits and x / 255 rounds as (t + (t >> 8)) >> 8 with t = x + 128, so
// eight or sixteen samples go through one vector register; runs the overlay leaves whole are skipped.
inline std::uint8_t blendSample(std::uint8_t level, std::uint8_t left, std::int16_t base)
{
    const unsigned t = unsigned(level) * left + 128;
    return std::uint8_t(std::clamp(base + int((t + (t >> 8)) >> 8), 0, 255));
}

void blendRow(std::uint8_t *__restrict row, const std::int16_t *__restrict base,
              const std::uint8_t *__restrict left, int width)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i whole = _mm_set1_epi8(char(0xFF));
    const auto blend8 = [&](__m128i level, __m128i keep, const std::int16_t *b) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(level, keep), half);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(t, _mm_loadu_si128(reinterpret_cast<const __m128i *>(b)));
    };
    for (; x + 16 <= width; x += 16) {
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i *>(left + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(keep, whole)) == 0xFFFF)
            continue;
        const __m128i level = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
        const __m128i low = blend8(_mm_unpacklo_epi8(level, zero), _mm_unpacklo_epi8(keep, zero), base + x);
        const __m128i high =
            blend8(_mm_unpackhi_epi8(level, zero), _mm_unpackhi_epi8(keep, zero), base + x + 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < width; ++x)
        row[x] = blendSample(row[x], left[x], base[x]);
}

// The overlay's opaque levels less the plane's zero scaled by what the overlay leaves.
std::vector<std::int16_t> basesOf(const std::vector<std::uint8_t> &levels,
                                  const std::vector<std::uint8_t> &left, int zero)
{
    std::vector<std::int16_t> bases(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        bases[i] = std::int16_t(levels[i] - (zero * left[i] + 127) / 255);
    return bases;
}

} // namespace

I420Overlay::I420Overlay(const QImage &image, const QPoint &origin, const QSize &frameSize)
    : m_rect(I420Region::aligned(QRect(origin, image.size()), frameSize))
{
    if (m_rect.isEmpty())
        return;
    // Read in place when it already covers exactly the aligned area: a whole-frame overlay at 4K would
    // otherwise be copied once more (33 MB) while the export runs.
    QImage canvas = image;
    if (origin != m_rect.topLeft() || image.size() != m_rect.size() ||
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        canvas = QImage(m_rect.size(), QImage::Format_ARGB32_Premultiplied);
        if (canvas.isNull()) {
            m_rect = {};
            return;
        }
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(origin - m_rect.topLeft(), image);
    }
    for (int top = 0; top < m_rect.height(); top += 2) {
        Band band = bandAt(canvas, top);
        if (m_bands.empty() || !(band == m_bands.back()))
            m_bands.push_back(std::move(band));
        m_bandOf.push_back(m_bands.size() - 1);
    }
}

I420Overlay::Band I420Overlay::bandAt(const QImage &canvas, int top) const
{
    const int width = m_rect.width();
    const int rows = std::min(2, m_rect.height() - top);
    const int chromaWidth = (width + 1) / 2;
    std::vector<std::uint8_t> levelY(std::size_t(width) * rows);
    std::vector<std::uint8_t> levelU(static_cast<std::size_t>(chromaWidth));
    std::vector<std::uint8_t> levelV(levelU.size());
    // The premultiplied colours as an opaque picture: the overlay's levels where it hides the frame whole.
    libyuv::ARGBToI420(canvas.constScanLine(top), int(canvas.bytesPerLine()), levelY.data(), width,
                       levelU.data(), chromaWidth, levelV.data(), chromaWidth, width, rows);
    Band band;
    band.left.resize(levelY.size());
    band.chromaLeft.resize(levelU.size());
    for (int y = 0; y < rows; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(canvas.constScanLine(top + y));
        for (int x = 0; x < width; ++x)
            band.left[std::size_t(y) * width + x] = std::uint8_t(255 - qAlpha(row[x]));
    }
    for (int cx = 0; cx < chromaWidth; ++cx) {
        int sum = 0, count = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 2 * cx; x < std::min(2 * cx + 2, width); ++x, ++count)
                sum += band.left[std::size_t(y) * width + x];
        band.chromaLeft[std::size_t(cx)] = std::uint8_t((sum + count / 2) / count);
    }
    band.y = basesOf(levelY, band.left, 16);
    band.u = basesOf(levelU, band.chromaLeft, 128);
    band.v = basesOf(levelV, band.chromaLeft, 128);
    return band;
}

void I420Overlay::drawOver(AVFrame *frame) const
{
    if (m_rect.isEmpty())
        return;
    const int x = m_rect.x();
    const int width = m_rect.width();
    const int chromaWidth = (width + 1) / 2;
    for (std::size_t pair = 0; pair < m_bandOf.size(); ++pair) {
        const Band &band = m_bands[m_bandOf[pair]];
        const int top = m_rect.y() + int(pair) * 2;
        for (int row = 0; row * width < int(band.left.size()); ++row)
            blendRow(frame->data[0] + std::ptrdiff_t(top + row) * frame->linesize[0] + x,
                     band.y.data() + std::ptrdiff_t(row) * width,
                     band.left.data() + std::ptrdiff_t(row) * width, width);
        for (int plane : {1, 2})
            blendRow(frame->data[plane] + std::ptrdiff_t(top / 2) * frame->linesize[plane] + x / 2,
                     plane == 1 ? band.u.data() : band.v.data(), band.chromaLeft.data(), chromaWidth);
    }
}

} // namespace quillo
