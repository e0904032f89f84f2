// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/ScreenCastCrop.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillo {

std::optional<QRect> ScreenCastCrop::region(const QRect &regionPixels, const QSize &displayPixels,
                                            const QSize &buffer)
{
    if (buffer != displayPixels)
        return std::nullopt;
    const QRect crop = regionPixels & QRect(QPoint(0, 0), buffer);
    if (crop.isEmpty())
        return std::nullopt;
    return crop;
}

namespace {

// Red and blue trade places; the padding byte becomes opaque.
inline quint32 swapped(quint32 v)
{
    return 0xff000000u | (v & 0x0000ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
}

// One row, read and written once: four pixels a step where SSE2 is there (every x86-64), unaligned.
void copyRow(const uchar *from, quint32 *to, int width, ScreenCastCrop::Order order)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i green = _mm_set1_epi32(0x0000ff00);
    const __m128i low = _mm_set1_epi32(0x000000ff);
    for (; x + 4 <= width; x += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x * 4));
        if (order == ScreenCastCrop::Order::rgb) {
            v = _mm_or_si128(_mm_and_si128(v, green),
                             _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, low), 16),
                                          _mm_and_si128(_mm_srli_epi32(v, 16), low)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), _mm_or_si128(v, opaque));
    }
#endif
    for (; x < width; ++x) {
        quint32 v;
        std::memcpy(&v, from + x * 4, 4); // rows need not be aligned for quint32
        to[x] = order == ScreenCastCrop::Order::rgb ? swapped(v) : (v | 0xff000000u);
    }
}

} // namespace

void ScreenCastCrop::copy(const uchar *buffer, int stride, const QRect &crop, Order order, QImage &frame)
{
    for (int y = 0; y < crop.height(); ++y) {
        const uchar *from = buffer + qsizetype(crop.y() + y) * stride + qsizetype(crop.x()) * 4;
        copyRow(from, reinterpret_cast<quint32 *>(frame.scanLine(y)), crop.width(), order);
    }
}

} // namespace quillo
