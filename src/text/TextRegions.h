// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>

namespace quillo {

// Splits a screen into parts that can be read on their own: blocks of text-like ink (many short strokes in
// a small square) joined with their neighbours closer than a few characters across and a line gap down,
// text on a light background apart from text on a dark one. Window edges, flat panels, gradients and
// photographs hold no such ink and are left out. A block is never cut: every stroke of a line lies in the
// block of its neighbours. Pure.
class TextRegions
{
public:
    struct Region
    {
        QPoint offset; // of the picture's top-left corner in the page
        // A Format_Grayscale8 copy of the block's bounding rectangle in which whatever belongs to other
        // blocks is painted over with this block's background; inverted when that is dark, so that its
        // text is dark on light.
        QImage grey;
    };

    TextRegions() = delete;

    // The text blocks of a Format_Grayscale8 page, ordered by their top then left edges.
    static QList<Region> find(const QImage &grey);
    // The side of the square cells the page is looked at in, in pixels.
    static constexpr int cell = 8;
};

} // namespace quillo
