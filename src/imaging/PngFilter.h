// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <vector>

namespace quillo {

// Chooses and applies the PNG row filter for one row at a time. The choice is the usual "smallest sum
// of absolute residuals" rule, tried in the order that wins most often on screen content so that flat
// and repeated rows stop after the first cheap candidate.
class PngFilter
{
public:
    enum class Type : quint8 { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

    // bytesPerPixel is 3 (RGB) or 4 (RGBA), 8 bits per channel.
    PngFilter(int bytesPerPixel, qsizetype rowBytes);

    struct Choice
    {
        Type type = Type::none;
        quint64 cost = 0;    // sum of the residuals' magnitudes (signed bytes)
        qsizetype zeros = 0; // residuals that are exactly 0: what makes deflate's work quick
    };

    // Writes the filter type byte followed by the filtered row (rowBytes + 1 bytes) to out. previous is
    // the unfiltered row above, or null for the first row of the image.
    Choice filterRow(const uchar *row, const uchar *previous, uchar *out);

    // The filtered form of row under one given filter (rowBytes bytes, no type byte).
    static void apply(Type type, int bytesPerPixel, const uchar *row, const uchar *previous,
                      qsizetype rowBytes, uchar *out);
    // The reverse: the unfiltered row from its filtered form (rowBytes bytes, no type byte). previous is the
    // unfiltered row above (rowBytes zeros for the first row); out overlaps neither input.
    static void undo(Type type, int bytesPerPixel, const uchar *filtered, const uchar *previous,
                     qsizetype rowBytes, uchar *out);

private:
    int m_bytesPerPixel;
    qsizetype m_rowBytes;
    std::vector<uchar> m_zeros;
    std::vector<uchar> m_candidate;
};

} // namespace quillo
