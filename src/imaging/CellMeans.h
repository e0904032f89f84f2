// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <array>
#include <optional>
#include <vector>

namespace quillo {

// The mean colour of each cell of a grid laid over an image, taken from an even subsample of its pixels: a
// stand-in for a smooth downscale that reads a fraction of the pixels, for analyses that look only at the
// colours. Components are sRGB, premultiplied, 0..255.
class CellMeans
{
public:
    // A grid of longestSide cells across the longer side (the same grid as a downscale to that size; one cell
    // per pixel for a smaller image). None for a null image.
    static std::optional<CellMeans> of(const QImage &image, int longestSide);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // Red, green and blue of cell (column, row).
    std::array<double, 3> mean(int column, int row) const;
    // Mean of R + G + B over every sample, 0..1.
    double brightness() const;

private:
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::array<double, 3>> m_means;
    double m_brightness = 0;
};

} // namespace quillo
