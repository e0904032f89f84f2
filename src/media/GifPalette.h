// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "media/GifQuantizer.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace quillo {

// A palette libimagequant made for a rectangle of one frame (one entry short of a GIF's 256, which is
// left for transparency), kept so that later frames showing the same
// colours are mapped onto it instead of each paying for a palette of its own (most of a GIF's time on
// screen content). Frames in RGBA byte order (RGBX8888) are read in place. Mapping is our own
// (libimagequant's remapping was most of a GIF's time): each thread maps with a nearest-colour table of its
// own, which only remembers answers, so every thread maps a frame alike.
class GifPalette
{
public:
    static constexpr int maxColours = 255;

    // previous, when of the frame's size and format, is the frame shown before: only the pixels that
    // differ from it make the palette, since the others keep what is shown.
    static Result<std::shared_ptr<GifPalette>> make(const QImage &frame, const QRect &rect,
                                                    const QImage &previous = QImage());
    ~GifPalette();
    GifPalette(const GifPalette &) = delete;
    GifPalette &operator=(const GifPalette &) = delete;

    // The rectangle's pixels as indices into this palette (with light dithering), and the palette.
    // shown, when given, is the picture the GIF shows so far (RGBX8888, the frame's size; null before the
    // first frame): pixels already showing about the right colour are left transparent, and the picture
    // is updated to what the frame shows. Maps of one GIF's frames are made one after another, in order.
    Result<GifFramePixels> map(const QImage &frame, const QRect &rect, QImage *shown = nullptr) const;

    struct Mapper;

private:
    explicit GifPalette(std::vector<std::array<std::uint8_t, 3>> colours);
    std::unique_ptr<Mapper> take() const;
    void giveBack(std::unique_ptr<Mapper> mapper) const;

    std::vector<std::array<std::uint8_t, 3>> m_colours; // RGB, in the palette's order
    mutable std::mutex m_lock;
    mutable std::vector<std::unique_ptr<Mapper>> m_idle;
};

} // namespace quillo
