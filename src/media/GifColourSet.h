// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace quillo {

// Which colours a rectangle of a frame holds, each channel cut to 5 bits, with how many pixels of each:
// cheap enough to take for every GIF frame, and enough to tell whether a palette made for one frame still
// fits another (a frame showing colours the palette's frame did not is given a palette of its own).
class GifColourSet
{
public:
    // frame: 32-bit pixels (RGBX8888 or RGB32; only the channels' set matters, not their order).
    GifColourSet(const QImage &frame, const QRect &rect);

    // The share of this set's pixels whose colour the other set does not hold at all (0...1).
    double shareOutside(const GifColourSet &other) const;
    // How many distinct colours (of 5 bits a channel) the set holds.
    int colourCount() const;

private:
    std::vector<std::uint32_t> m_counts; // 32768 bins
    std::uint64_t m_pixels = 0;
};

} // namespace quillo
