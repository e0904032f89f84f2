// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>

namespace quillo {

class GifNearestColour;

// Maps a rectangle of a frame onto a palette with light Floyd-Steinberg dithering, in a serpentine scan:
// gradients keep their tone, while areas whose colours the palette holds (most of a screen) stay flat,
// because an error too small to see is not spread.
class GifDither
{
public:
    // What the GIF shows so far under the rectangle, as RGBA rows: a pixel already showing a colour about
    // as near as the palette's nearest keeps it (the transparent index), so that what stays on screen is
    // not written again and a still area does not flicker between palettes; the rows are updated to what
    // the frame shows.
    struct Shown
    {
        std::uint8_t *pixels = nullptr; // null: nothing is shown yet, every pixel takes a palette colour
        qsizetype stride = 0;
        std::uint8_t transparent = 0;
    };

    // image: RGBA byte order (RGBX8888 or RGBA8888); indices: area.width() x area.height(), row by row.
    static void remap(const QImage &image, const QRect &area, GifNearestColour &palette,
                      std::uint8_t *indices, const Shown &shown);
};

} // namespace quillo
