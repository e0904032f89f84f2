// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace quillo {

// The palette entry nearest a colour (squared distance in RGB, the lowest index on a tie), remembered per
// colour. Screen frames hold a few thousand colours, and the frames sharing a palette hold the same ones,
// so almost every pixel is a lookup instead of a search of the whole palette. Not thread-safe: one per
// mapping thread.
class GifNearestColour
{
public:
    // palette: 1...256 colours, RGB.
    explicit GifNearestColour(std::vector<std::array<std::uint8_t, 3>> palette);

    std::uint8_t nearest(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    const std::array<std::uint8_t, 3> &colour(std::uint8_t index) const { return m_palette[index]; }

private:
    std::uint8_t search(int r, int g, int b);
    const std::vector<std::uint8_t> &candidates(int cell);
    void grow();

    std::vector<std::array<std::uint8_t, 3>> m_palette;
    // Per cube of 16 levels a channel, made on first use: the entries that can be nearest to a colour in
    // it (those no farther from the cube than the cube's farthest point is from its nearest entry).
    std::vector<std::vector<std::uint8_t>> m_cells;
    std::vector<bool> m_cellMade;
    // Open addressing: key = 0x1000000 | rgb (0 = free), and the index found for it.
    std::vector<std::uint32_t> m_keys;
    std::vector<std::uint8_t> m_indices;
    int m_bits;
    std::size_t m_used = 0;
    std::uint32_t m_lastKey = 0;
    std::uint8_t m_lastIndex = 0;
};

} // namespace quillo
