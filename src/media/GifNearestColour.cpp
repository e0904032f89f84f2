// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifNearestColour.h"

#include <algorithm>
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
    for (std::size_t i = 0; i < m_palette.size(); ++i)
        m_byGreen.push_back(std::uint8_t(i));
    std::stable_sort(m_byGreen.begin(), m_byGreen.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return m_palette[a][1] < m_palette[b][1]; });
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

// The entries in order of green, searched outwards from the colour's green: an entry whose green alone is
// farther than the best distance so far cannot be nearer, so a search looks at a few entries, not all (a
// frame of video or a photograph asks for many colours once each).
std::uint8_t GifNearestColour::search(int r, int g, int b) const
{
    int best = std::numeric_limits<int>::max();
    std::size_t bestIndex = 0;
    auto consider = [&](std::size_t index) {
        const auto &c = m_palette[index];
        const int dr = r - c[0], dg = g - c[1], db = b - c[2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best || (distance == best && index < bestIndex)) {
            best = distance;
            bestIndex = index;
        }
    };
    const auto start =
        std::lower_bound(m_byGreen.begin(), m_byGreen.end(), g,
                         [&](std::uint8_t index, int green) { return m_palette[index][1] < green; });
    auto up = start;
    auto down = start;
    bool upOpen = true, downOpen = true;
    while (upOpen || downOpen) {
        if (upOpen) {
            if (up == m_byGreen.end() || (m_palette[*up][1] - g) * (m_palette[*up][1] - g) > best)
                upOpen = false;
            else
                consider(*up++);
        }
        if (downOpen) {
            if (down == m_byGreen.begin() ||
                (g - m_palette[*(down - 1)][1]) * (g - m_palette[*(down - 1)][1]) > best)
                downOpen = false;
            else
                consider(*--down);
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
