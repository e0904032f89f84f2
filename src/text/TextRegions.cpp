// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextRegions.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

namespace quillo {

namespace {

// Neighbouring pixels further apart than this make a stroke's edge (as the bands' ink contrast).
constexpr int inkContrast = 40;
// How far a block reaches around its text cells, in cells: a few characters across (the spaces between
// words and short tab stops), more than a line gap down.
constexpr int reachAcross = 4;
constexpr int reachDown = 2;

class Grid
{
public:
    Grid(int columns, int rows) : m_columns(columns), m_rows(rows), m_cells(size_t(columns) * rows, 0) {}

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int &at(int x, int y) { return m_cells[size_t(y) * m_columns + x]; }
    int at(int x, int y) const { return m_cells[size_t(y) * m_columns + x]; }

private:
    int m_columns;
    int m_rows;
    std::vector<int> m_cells;
};

// Text has stroke edges in several rows and several columns of a cell; a window's side is one column of
// them, a horizontal rule or a gradient none.
bool textLike(const QImage &grey, int cx, int cy)
{
    constexpr int cell = TextRegions::cell;
    const int x0 = cx * cell;
    const int x1 = std::min(grey.width(), x0 + cell);
    const int y1 = std::min(grey.height(), (cy + 1) * cell);
    unsigned columns = 0;
    int rows = 0;
    for (int y = cy * cell; y < y1; ++y) {
        const uchar *row = grey.constScanLine(y);
        unsigned seen = 0;
        for (int x = std::max(1, x0); x < x1; ++x) {
            if (std::abs(row[x] - row[x - 1]) > inkContrast)
                seen |= 1u << (x - x0);
        }
        columns |= seen;
        rows += seen != 0;
    }
    return rows >= 2 && std::popcount(columns) >= 3;
}

// The text cells grown by the reach each way (a box filter applied as two running maxima).
Grid grown(const Grid &text)
{
    Grid across(text.columns(), text.rows());
    for (int y = 0; y < text.rows(); ++y) {
        for (int x = 0; x < text.columns(); ++x) {
            if (!text.at(x, y))
                continue;
            for (int i = std::max(0, x - reachAcross); i <= std::min(text.columns() - 1, x + reachAcross);
                 ++i)
                across.at(i, y) = 1;
        }
    }
    Grid result(text.columns(), text.rows());
    for (int y = 0; y < text.rows(); ++y) {
        for (int x = 0; x < text.columns(); ++x) {
            if (!across.at(x, y))
                continue;
            for (int j = std::max(0, y - reachDown); j <= std::min(text.rows() - 1, y + reachDown); ++j)
                result.at(x, j) = 1;
        }
    }
    return result;
}

struct Block
{
    int label;
    QRect cells; // in cell units
};

// Labels the connected blocks of marked cells 2, 3, ... in place (marks are 1 on entry); neighbours are
// connected where joins(x, y, nx, ny) says so.
template <typename Joins> QList<Block> label(Grid &grid, Joins joins)
{
    QList<Block> blocks;
    std::vector<std::pair<int, int>> stack;
    int next = 2; // 1 marks a cell not labelled yet
    for (int y = 0; y < grid.rows(); ++y) {
        for (int x = 0; x < grid.columns(); ++x) {
            if (grid.at(x, y) != 1)
                continue;
            QRect bounds(x, y, 1, 1);
            grid.at(x, y) = next;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                bounds |= QRect(px, py, 1, 1);
                for (const auto &[nx, ny] :
                     {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
                    if (nx < 0 || ny < 0 || nx >= grid.columns() || ny >= grid.rows() ||
                        grid.at(nx, ny) != 1 || !joins(px, py, nx, ny))
                        continue;
                    grid.at(nx, ny) = next;
                    stack.push_back({nx, ny});
                }
            }
            blocks.append({next, bounds});
            ++next;
        }
    }
    return blocks;
}

QRect pixelsOf(const QRect &cells, const QImage &grey)
{
    constexpr int cell = TextRegions::cell;
    return QRect(cells.x() * cell, cells.y() * cell, cells.width() * cell, cells.height() * cell)
        .intersected(grey.rect());
}

// Calls visit(pixels, x, y) for each cell of the rectangle (in cells) for which take(x, y) holds.
template <typename Take, typename Visit>
void eachCell(const QImage &grey, const QRect &cells, Take take, Visit visit)
{
    for (int cy = cells.top(); cy <= cells.bottom(); ++cy) {
        for (int cx = cells.left(); cx <= cells.right(); ++cx) {
            if (take(cx, cy))
                visit(pixelsOf(QRect(cx, cy, 1, 1), grey), cx, cy);
        }
    }
}

// Whether a cell is one of the block's text cells.
auto textOf(const Grid &text, const Grid &labels, const Block &block)
{
    return [&text, &labels, label = block.label](int cx, int cy) {
        return labels.at(cx, cy) == label && text.at(cx, cy);
    };
}

// Whether most of the pixels around each cell (its own and its eight neighbours') are dark: the background
// it sits on, even where a large glyph's stroke fills the cell itself.
Grid darkCells(const QImage &grey, int columns, int rows)
{
    Grid counts(columns, rows);
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            const QRect cell = pixelsOf(QRect(cx, cy, 1, 1), grey);
            int darkPixels = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const uchar *row = grey.constScanLine(y);
                darkPixels += int(std::count_if(row + cell.left(), row + cell.right() + 1,
                                                [](uchar v) { return v < 128; }));
            }
            counts.at(cx, cy) = darkPixels;
        }
    }
    Grid dark(columns, rows);
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            const QRect around = QRect(cx - 1, cy - 1, 3, 3).intersected(QRect(0, 0, columns, rows));
            int darkPixels = 0;
            for (int y = around.top(); y <= around.bottom(); ++y) {
                for (int x = around.left(); x <= around.right(); ++x)
                    darkPixels += counts.at(x, y);
            }
            const QRect pixels = pixelsOf(around, grey);
            dark.at(cx, cy) = 2 * darkPixels > pixels.width() * pixels.height();
        }
    }
    return dark;
}

// Whether the block's text cells sit on light (1), dark (2) or both (3) backgrounds.
int backgroundsOf(const QImage &grey, const Grid &text, const Grid &dark, const Grid &labels,
                  const Block &block)
{
    int found = 0;
    eachCell(grey, block.cells, textOf(text, labels, block),
             [&](const QRect &, int cx, int cy) { found |= dark.at(cx, cy) ? 2 : 1; });
    return found;
}

// The most common grey of the cells shown.
template <typename Shown> uchar backgroundOf(const QImage &grey, const QRect &cells, Shown shown)
{
    std::array<int, 256> histogram{};
    eachCell(grey, cells, shown, [&](const QRect &cell, int, int) {
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            const uchar *row = grey.constScanLine(y);
            for (int x = cell.left(); x <= cell.right(); ++x)
                ++histogram[row[x]];
        }
    });
    return uchar(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
}

// The block's picture: its text cells and its own cells beside them as they are (a glyph's thin parts lie
// next to its strokes), all else in their rectangle painted with their background (the block's wider
// reach may hold a neighbouring window's edge); light on dark turned dark on light.
TextRegions::Region cutOut(const QImage &grey, const Grid &text, const Grid &dark, const Grid &labels,
                           const Block &block)
{
    const auto isText = textOf(text, labels, block);
    QRect textCells;
    eachCell(grey, block.cells, isText,
             [&](const QRect &, int cx, int cy) { textCells |= QRect(cx, cy, 1, 1); });
    const QRect cells =
        textCells.adjusted(-1, -1, 1, 1).intersected(QRect(0, 0, text.columns(), text.rows()));
    const auto shown = [&](int cx, int cy) {
        if (labels.at(cx, cy) != block.label)
            return false;
        const QRect around = QRect(cx - 1, cy - 1, 3, 3).intersected(cells);
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (isText(x, y))
                    return true;
            }
        }
        return false;
    };
    const QRect rect = pixelsOf(cells, grey);
    QImage picture = grey.copy(rect);
    const uchar background = backgroundOf(grey, cells, shown);
    eachCell(
        grey, cells, [&](int cx, int cy) { return !shown(cx, cy); },
        [&](const QRect &cell, int, int) {
            const QRect other = cell.translated(-rect.topLeft());
            for (int y = other.top(); y <= other.bottom(); ++y)
                std::fill_n(picture.scanLine(y) + other.left(), other.width(), background);
        });
    // The engine reads dark text on light: turned here once, it need not read a line again inverted when
    // unsure of it.
    if (backgroundsOf(grey, text, dark, labels, block) == 2)
        picture.invertPixels();
    return {rect.topLeft(), picture};
}

} // namespace

QList<TextRegions::Region> TextRegions::find(const QImage &grey)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return {};
    const int columns = (grey.width() + cell - 1) / cell;
    const int rows = (grey.height() + cell - 1) / cell;
    Grid text(columns, rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x)
            text.at(x, y) = textLike(grey, x, y);
    }
    const Grid dark = darkCells(grey, columns, rows);
    const Grid marks = grown(text);
    // A block that mixes light and dark text (a terminal's lines running on from a window's, or just
    // below them) is parted where the background turns, so that each part reads as dark on light.
    Grid joined = marks;
    const QList<Block> first = label(joined, [](int, int, int, int) { return true; });
    std::vector<bool> mixed(size_t(first.size()) + 2, false);
    for (const Block &block : first)
        mixed[size_t(block.label)] = backgroundsOf(grey, text, dark, joined, block) == 3;
    Grid labels = marks;
    QList<Block> blocks = label(labels, [&](int x, int y, int nx, int ny) {
        return !mixed[size_t(joined.at(x, y))] || dark.at(x, y) == dark.at(nx, ny);
    });
    // A part of a block holding no text cell is only its margin.
    blocks.removeIf([&](const Block &block) { return backgroundsOf(grey, text, dark, labels, block) == 0; });
    std::sort(blocks.begin(), blocks.end(), [](const Block &a, const Block &b) {
        return std::pair(a.cells.top(), a.cells.left()) < std::pair(b.cells.top(), b.cells.left());
    });
    QList<Region> regions;
    for (const Block &block : blocks)
        regions.append(cutOut(grey, text, dark, labels, block));
    return regions;
}

} // namespace quillo
