// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include <utility>

class QImage;

namespace quillo {

// Cuts a page into horizontal bands that can be recognised on their own: every cut lies on a blank row, so
// no line of text is split. Pure.
class TextBands
{
public:
    using Band = std::pair<int, int>; // rows [first, second), or columns for columns()

    TextBands() = delete;

    // At most count bands of at least minHeight rows (or the whole image when shorter) of a
    // Format_Grayscale8 image, top to bottom, covering every row. A cut with no blank row near its place is
    // left out, so its two bands stay one.
    static QList<Band> split(const QImage &grey, int count, int minHeight);
    // The page's columns, left to right, covering every column of pixels: cut in the middle of each blank
    // gutter that runs the page's full height and is at least three text lines wide (far wider than a
    // space between words). Anything crossing a gutter, a heading or a picture, keeps its two sides one.
    static QList<Band> columns(const QImage &grey);
    // The median height of the runs of rows with ink: about one line of text. Zero without ink.
    static int lineHeight(const QImage &grey);
    // No ink: all but a few pixels (a separator line crossing it) have the row's most common grey.
    static bool isBlankRow(const uchar *row, int width);
};

} // namespace quillo
