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

} // namespace quillo
