// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextObservation.h"

#include <QImage>
#include <QRectF>

namespace quillo {

// The ink of recognised lines in the picture they were read from, for covers that hold whatever the reader
// made of the text: a word as the picture shows it (the reader breaks tokens at blanks that are not there),
// a line that runs to its text block's right edge, the rows of a block of text. Boxes are normalised to the
// picture, as the reader's are. A null picture has no ink: every answer is then the box it was given.
class TextInk
{
public:
    explicit TextInk(const QImage &picture);

    bool isNull() const { return m_grey.isNull(); }

    // box grown to the right (and to the left when asked) across the line's ink up to the next gap as wide
    // as a blank (blankGap), within the line's rows.
    QRectF toBlanks(const TextObservation &line, const QRectF &box, bool left) const;
    // Whether line reaches its text block's right edge: only paper follows its end, for
    // less than two glyphs, up to the picture's edge or a column of another colour (a window's border).
    bool reachesRightEdge(const TextObservation &line) const;
    // The first word of line as the picture shows it, from its block's left edge.
    QRectF firstWord(const TextObservation &line) const;
    // The rows of a block of text under line (the first row below it that has ink, down to the first gap
    // of paper taller than a row, or to the picture's bottom) in the columns from line's left to the ink's
    // right end; empty when nothing is under it.
    QRectF blockBelow(const TextObservation &line, double stopAt = 1) const;

    int pictureWidth() const { return m_grey.width(); }
    // The width of one glyph of line in the picture's pixels.
    double glyphWidth(const TextObservation &line) const;

private:
    struct Rows
    {
        int top = 0;
        int bottom = 0; // exclusive
        int paper = 0;
        int threshold = 255;
    };
    Rows rowsOf(const TextObservation &line) const;
    // The widest gap of paper inside a word of line, in pixels.
    int blankGap(const TextObservation &line) const;
    bool inkAt(const Rows &rows, int x) const;
    // Whether column x is off the paper down nearly all the line's rows: a border, not a glyph.
    bool solidAt(const Rows &rows, int x) const;
    QRect pixels(const QRectF &box) const;
    QRectF normalised(const QRect &rect) const;

    QImage m_grey; // the picture in grey: made once, so that several threads may ask at once
};

} // namespace quillo
