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
    // image: RGBA byte order (RGBX8888 or RGBA8888); indices: area.width() x area.height(), row by row.
    static void remap(const QImage &image, const QRect &area, GifNearestColour &palette,
                      std::uint8_t *indices);
};

} // namespace quillo
