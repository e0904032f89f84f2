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

void blendPlane(std::uint8_t *frame, int stride, const std::int16_t *base, const std::uint8_t *left,
                int width, int height)
{
    for (int y = 0; y < height; ++y)
        blendRow(frame + std::ptrdiff_t(y) * stride, base + std::ptrdiff_t(y) * width,
                 left + std::ptrdiff_t(y) * width, width);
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
    QImage canvas(m_rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) {
        m_rect = {};
        return;
    }
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(origin - m_rect.topLeft(), image);
    }
    const int width = m_rect.width();
    const int height = m_rect.height();
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    std::vector<std::uint8_t> levelY(std::size_t(width) * height);
    std::vector<std::uint8_t> levelU(std::size_t(chromaWidth) * chromaHeight);
    std::vector<std::uint8_t> levelV(levelU.size());
    // The premultiplied colours as an opaque picture: the overlay's levels where it hides the frame whole.
    libyuv::ARGBToI420(canvas.constBits(), int(canvas.bytesPerLine()), levelY.data(), width, levelU.data(),
                       chromaWidth, levelV.data(), chromaWidth, width, height);
    m_left.resize(levelY.size());
    m_chromaLeft.resize(levelU.size());
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < width; ++x)
            m_left[std::size_t(y) * width + x] = std::uint8_t(255 - qAlpha(row[x]));
    }
    for (int cy = 0; cy < chromaHeight; ++cy)
        for (int cx = 0; cx < chromaWidth; ++cx) {
            int sum = 0, count = 0;
            for (int y = 2 * cy; y < std::min(2 * cy + 2, height); ++y)
                for (int x = 2 * cx; x < std::min(2 * cx + 2, width); ++x, ++count)
                    sum += m_left[std::size_t(y) * width + x];
            m_chromaLeft[std::size_t(cy) * chromaWidth + cx] = std::uint8_t((sum + count / 2) / count);
        }
    m_y = basesOf(levelY, m_left, 16);
    m_u = basesOf(levelU, m_chromaLeft, 128);
    m_v = basesOf(levelV, m_chromaLeft, 128);
}

void I420Overlay::drawOver(AVFrame *frame) const
{
    if (m_rect.isEmpty())
        return;
    const int x = m_rect.x();
    const int y = m_rect.y();
    const int chromaWidth = (m_rect.width() + 1) / 2;
    const int chromaHeight = (m_rect.height() + 1) / 2;
    blendPlane(frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0] + x, frame->linesize[0], m_y.data(),
               m_left.data(), m_rect.width(), m_rect.height());
    for (int plane : {1, 2})
        blendPlane(frame->data[plane] + std::ptrdiff_t(y / 2) * frame->linesize[plane] + x / 2,
                   frame->linesize[plane], plane == 1 ? m_u.data() : m_v.data(), m_chromaLeft.data(),
                   chromaWidth, chromaHeight);
}

} // namespace quillo
