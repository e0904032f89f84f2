// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/CellMeans.h"

#include "imaging/ImageOps.h"

#include <algorithm>

namespace quillo {

namespace {

// About this many samples per cell side: enough for a mean colour, and a 1080p screenshot is read in a
// twenty-fifth of its pixels.
constexpr int samplesPerCellSide = 6;

// The step between samples: neither even nor a multiple of three, so that stripes and checks of those
// periods (dithering, hatched bars) are met in every phase rather than always in the same one.
int sampleStep(int cellPixels)
{
    int step = std::max(1, cellPixels / samplesPerCellSide);
    while (step > 1 && (step % 2 == 0 || step % 3 == 0))
        --step;
    return step;
}

// Opaque and premultiplied 32-bit pixels, and three-byte ones (a tall scrolling capture), are read as they
// are; anything else is converted once.
QImage readable(const QImage &image)
{
    const QImage srgb = ImageOps::inSRgb(image);
    if (srgb.format() == QImage::Format_RGB32 || srgb.format() == QImage::Format_ARGB32_Premultiplied ||
        srgb.format() == QImage::Format_RGB888)
        return srgb;
    return srgb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Red, green and blue of pixel x of a row of a readable() image.
template <bool ThreeBytes> std::array<uint, 3> rgbAt(const uchar *line, int x)
{
    if constexpr (ThreeBytes) {
        const uchar *pixel = line + 3 * qsizetype(x);
        return {pixel[0], pixel[1], pixel[2]};
    } else {
        const QRgb pixel = reinterpret_cast<const QRgb *>(line)[x];
        return {uint(qRed(pixel)), uint(qGreen(pixel)), uint(qBlue(pixel))};
    }
}

// Sample positions along one side: the start of each cell's samples and the step between them.
struct Axis
{
    std::vector<int> cellStart; // cells + 1 entries
    int step = 1;

    Axis(int pixels, int cells)
    {
        cellStart.resize(size_t(cells) + 1);
        for (int cell = 0; cell <= cells; ++cell)
            cellStart[size_t(cell)] = int(qint64(cell) * pixels / cells);
        step = sampleStep(pixels / cells);
    }
};

// Each cell's colour totals and sample count, cells row by row.
struct Sums
{
    std::vector<std::array<quint64, 3>> colours;
    std::vector<quint64> counts;
};

template <bool ThreeBytes>
void addSamples(const QImage &source, const Axis &across, const Axis &down, int columns, int rows, Sums &sums)
{
    for (int row = 0; row < rows; ++row) {
        const int bottom = down.cellStart[size_t(row) + 1];
        for (int y = down.cellStart[size_t(row)] + down.step / 2; y < bottom; y += down.step) {
            const uchar *line = source.constScanLine(y);
            for (int column = 0; column < columns; ++column) {
                const size_t cell = size_t(row) * size_t(columns) + size_t(column);
                const int right = across.cellStart[size_t(column) + 1];
                for (int x = across.cellStart[size_t(column)] + across.step / 2; x < right;
                     x += across.step) {
                    const std::array<uint, 3> rgb = rgbAt<ThreeBytes>(line, x);
                    sums.colours[cell][0] += rgb[0];
                    sums.colours[cell][1] += rgb[1];
                    sums.colours[cell][2] += rgb[2];
                    ++sums.counts[cell];
                }
            }
        }
    }
}

} // namespace

std::optional<CellMeans> CellMeans::of(const QImage &image, int longestSide)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || longestSide <= 0)
        return std::nullopt;
    const QImage source = readable(image);
    if (source.isNull())
        return std::nullopt;
    const int width = source.width();
    const int height = source.height();
    const QSize cells = ImageOps::fittedSize(source.size(), longestSide);
    CellMeans grid;
    grid.m_columns = cells.width();
    grid.m_rows = cells.height();
    const Axis across(width, grid.m_columns);
    const Axis down(height, grid.m_rows);
    const size_t cellCount = size_t(grid.m_columns) * size_t(grid.m_rows);
    Sums sums{std::vector<std::array<quint64, 3>>(cellCount, {0, 0, 0}), std::vector<quint64>(cellCount, 0)};
    if (source.format() == QImage::Format_RGB888)
        addSamples<true>(source, across, down, grid.m_columns, grid.m_rows, sums);
    else
        addSamples<false>(source, across, down, grid.m_columns, grid.m_rows, sums);
    grid.m_means.resize(cellCount);
    quint64 total = 0;
    quint64 samples = 0;
    for (size_t cell = 0; cell < cellCount; ++cell) {
        const std::array<quint64, 3> &colour = sums.colours[cell];
        const double count = double(std::max<quint64>(sums.counts[cell], 1));
        for (size_t channel = 0; channel < 3; ++channel)
            grid.m_means[cell][channel] = double(colour[channel]) / count;
        total += colour[0] + colour[1] + colour[2];
        samples += sums.counts[cell];
    }
    grid.m_brightness = samples ? double(total) / (double(samples) * 765) : 0;
    return grid;
}

std::array<double, 3> CellMeans::mean(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return {0, 0, 0};
    return m_means[size_t(row) * size_t(m_columns) + size_t(column)];
}

double CellMeans::brightness() const
{
    return m_brightness;
}

} // namespace quillo
