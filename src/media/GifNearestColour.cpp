// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifNearestColour.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

namespace quillo {

namespace {

constexpr std::uint32_t occupied = 0x1000000;
constexpr int cellShift = 4; // cubes of 16 levels a channel
constexpr int cellsPerChannel = 256 >> cellShift;
constexpr int cellCount = cellsPerChannel * cellsPerChannel * cellsPerChannel;

constexpr int cellTop = (1 << cellShift) - 1;

// Squared distance from a level to the nearest and the farthest level of a cube's side, [low, low + cellTop].
int nearestSquared(int value, int low)
{
    const int d = value < low ? low - value : (value > low + cellTop ? value - low - cellTop : 0);
    return d * d;
}

int farthestSquared(int value, int low)
{
    const int d = std::max(std::abs(value - low), std::abs(value - low - cellTop));
    return d * d;
}
constexpr std::size_t firstCapacity = std::size_t(1) << 14;
// 2^20 slots (5 MB): past this many colours (noise, photographs) the table starts afresh rather than grow.
constexpr std::size_t largestCapacity = std::size_t(1) << 20;

// Fibonacci hashing: the top bits of the product, which every bit of the colour stirs.
std::size_t slotOf(std::uint32_t key, int bits)
{
    return std::size_t((key * 0x9E3779B1u) >> (32 - bits));
}

// Capacities are powers of two.
int bitsOf(std::size_t capacity)
{
    return std::countr_zero(capacity);
}

} // namespace

GifNearestColour::GifNearestColour(std::vector<std::array<std::uint8_t, 3>> palette)
    : m_palette(std::move(palette)), m_cells(cellCount), m_cellMade(cellCount, false),
      m_keys(firstCapacity, 0), m_indices(firstCapacity, 0), m_bits(bitsOf(firstCapacity))
{
}

std::uint8_t GifNearestColour::nearest(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const std::uint32_t key = occupied | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
    // Screens are runs of one colour: most pixels ask what the one before asked.
    if (key == m_lastKey)
        return m_lastIndex;
    m_lastKey = key;
    const std::size_t mask = m_keys.size() - 1;
    std::size_t slot = slotOf(key, m_bits);
    while (m_keys[slot] != 0) {
        if (m_keys[slot] == key)
            return m_lastIndex = m_indices[slot];
        slot = (slot + 1) & mask;
    }
    const std::uint8_t index = search(r, g, b);
    m_keys[slot] = key;
    m_indices[slot] = index;
    m_lastIndex = index;
    if (++m_used * 2 > m_keys.size())
        grow();
    return index;
}

// Only the entries listed for the colour's cube can be nearest, and there are few of them: a frame of video
// or a photograph asks for many colours once each.
std::uint8_t GifNearestColour::search(int r, int g, int b)
{
    const int cell =
        ((r >> cellShift) * cellsPerChannel + (g >> cellShift)) * cellsPerChannel + (b >> cellShift);
    int best = std::numeric_limits<int>::max();
    std::uint8_t bestIndex = 0;
    // In the palette's order, so a tie goes to the lower index.
    for (std::uint8_t index : candidates(cell)) {
        const auto &c = m_palette[index];
        const int dr = r - c[0], dg = g - c[1], db = b - c[2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            bestIndex = index;
        }
    }
    return bestIndex;
}

const std::vector<std::uint8_t> &GifNearestColour::candidates(int cell)
{
    std::vector<std::uint8_t> &list = m_cells[std::size_t(cell)];
    if (m_cellMade[std::size_t(cell)])
        return list;
    const int low[3] = {(cell / (cellsPerChannel * cellsPerChannel)) << cellShift,
                        (cell / cellsPerChannel % cellsPerChannel) << cellShift,
                        (cell % cellsPerChannel) << cellShift};
    int bound = std::numeric_limits<int>::max();
    for (const auto &c : m_palette)
        bound = std::min(bound, farthestSquared(c[0], low[0]) + farthestSquared(c[1], low[1]) +
                                    farthestSquared(c[2], low[2]));
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const auto &c = m_palette[i];
        if (nearestSquared(c[0], low[0]) + nearestSquared(c[1], low[1]) + nearestSquared(c[2], low[2]) <=
            bound)
            list.push_back(std::uint8_t(i));
    }
    m_cellMade[std::size_t(cell)] = true;
    return list;
}

void GifNearestColour::grow()
{
    if (m_keys.size() >= largestCapacity) {
        std::fill(m_keys.begin(), m_keys.end(), 0);
        m_used = 0;
        return;
    }
    std::vector<std::uint32_t> keys(m_keys.size() * 2, 0);
    std::vector<std::uint8_t> indices(keys.size(), 0);
    const std::size_t mask = keys.size() - 1;
    const int bits = bitsOf(keys.size());
    for (std::size_t old = 0; old < m_keys.size(); ++old) {
        if (m_keys[old] == 0)
            continue;
        std::size_t slot = slotOf(m_keys[old], bits);
        while (keys[slot] != 0)
            slot = (slot + 1) & mask;
        keys[slot] = m_keys[old];
        indices[slot] = m_indices[old];
    }
    m_keys = std::move(keys);
    m_bits = bits;
    m_indices = std::move(indices);
}

} // namespace quillo
