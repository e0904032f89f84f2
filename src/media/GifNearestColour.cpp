// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifNearestColour.h"

#include <bit>
#include <limits>

namespace quillo {

namespace {

constexpr std::uint32_t occupied = 0x1000000;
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
    : m_palette(std::move(palette)), m_keys(firstCapacity, 0), m_indices(firstCapacity, 0),
      m_bits(bitsOf(firstCapacity))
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

std::uint8_t GifNearestColour::search(int r, int g, int b) const
{
    int best = std::numeric_limits<int>::max();
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const int dr = r - m_palette[i][0], dg = g - m_palette[i][1], db = b - m_palette[i][2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
    }
    return std::uint8_t(bestIndex);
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
