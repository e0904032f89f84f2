// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifColourSet.h"

#include <algorithm>

namespace quillo {

namespace {

constexpr int binCount = 1 << 15;

} // namespace

GifColourSet::GifColourSet(const QImage &frame, const QRect &rect) : m_counts(binCount, 0)
{
    const QRect area = rect.intersected(frame.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const std::uint32_t *>(frame.constScanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            const std::uint32_t p = row[x];
            // The top 5 bits of each of the three colour bytes, whichever order they are in.
            const std::uint32_t bin = ((p >> 3) & 0x1F) | ((p >> 6) & 0x3E0) | ((p >> 9) & 0x7C00);
            ++m_counts[bin];
        }
    }
    m_pixels = std::uint64_t(area.width()) * std::uint64_t(std::max(area.height(), 0));
}

double GifColourSet::shareOutside(const GifColourSet &other) const
{
    if (m_pixels == 0)
        return 0;
    std::uint64_t outside = 0;
    for (int bin = 0; bin < binCount; ++bin) {
        if (other.m_counts[std::size_t(bin)] == 0)
            outside += m_counts[std::size_t(bin)];
    }
    return double(outside) / double(m_pixels);
}

int GifColourSet::colourCount() const
{
    return int(std::count_if(m_counts.begin(), m_counts.end(), [](std::uint32_t n) { return n != 0; }));
}

GifColourSet GifColourSet::widened() const
{
    GifColourSet wide;
    wide.m_counts.assign(binCount, 0);
    wide.m_pixels = m_pixels;
    for (int bin = 0; bin < binCount; ++bin) {
        if (m_counts[std::size_t(bin)] == 0)
            continue;
        const int r = bin & 0x1F, g = (bin >> 5) & 0x1F, b = bin >> 10;
        for (int nb = std::max(b - 1, 0); nb <= std::min(b + 1, 31); ++nb)
            for (int ng = std::max(g - 1, 0); ng <= std::min(g + 1, 31); ++ng)
                for (int nr = std::max(r - 1, 0); nr <= std::min(r + 1, 31); ++nr)
                    wide.m_counts[std::size_t(nr | ng << 5 | nb << 10)] += m_counts[std::size_t(bin)];
    }
    return wide;
}

} // namespace quillo
