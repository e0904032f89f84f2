// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

namespace quillo {

// One GIF frame's pixels: a rectangle of the picture reduced to its own palette of at most 256 colours.
struct GifFramePixels
{
    QRect rect;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> indices; // rect.width() x rect.height(), row by row
    int delay = 2;                     // hundredths of a second
    // The index (past the palette's colours) of pixels that keep what the frames before show; -1 if none.
    int transparent = -1;
};

// Where consecutive GIF frames differ, so that each frame stores only its changed part.
class GifQuantizer
{
public:
    // The smallest rectangle holding every pixel that differs between two frames of one size; a 1x1
    // rectangle at the origin when none does (a GIF frame cannot be empty).
    static QRect changedRect(const QImage &previous, const QImage &next);
};

} // namespace quillo
