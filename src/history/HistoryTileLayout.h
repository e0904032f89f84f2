// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

namespace quillo {

// Where the history window's day sections and tiles lie inside its scrolled content, in points: 16 of
// padding around, 18 between sections, each section a header then its tiles (a grid of adaptive columns
// at least 180 wide and 14 apart, or list rows 4 apart). Every rectangle is computed from a section's
// first tile, so a lookup costs the same for 10 items as for 10,000. Pure geometry.
class HistoryTileLayout
{
public:
    static constexpr int padding = 16;
    static constexpr int sectionSpacing = 18;
    static constexpr int headerHeight = 28;
    static constexpr int minimumColumn = 180;
    static constexpr int gridSpacing = 14;
    static constexpr int listSpacing = 4;
    static constexpr int tilePadding = 6;
    static constexpr int nameHeight = 15;
    static constexpr int detailsHeight = 14;
    static constexpr int listPictureWidth = 96;
    static constexpr int listPictureHeight = 60;
    static constexpr double gridPictureAspect = 1.6;

    struct Position
    {
        int section = 0;
        int index = 0;
        bool operator==(const Position &) const = default;
    };

    // counts: the number of tiles of each section; width: the viewport's.
    HistoryTileLayout(const QList<int> &counts, int width, bool grid);

    bool isGrid() const { return m_grid; }
    int columns() const { return m_columns; }
    int height() const { return m_height; }
    int sectionCount() const { return int(m_sections.size()); }
    int tileCount(int section) const { return m_sections.at(section).count; }
    // The header where it lies in the content; pinnedHeader keeps it at the top while its section scrolls.
    QRect header(int section) const;
    QRect pinnedHeader(int section, int scrollTop) const;
    QRect tile(Position position) const;
    // The section's whole extent, header included.
    QRect section(int section) const;
    // The thumbnail's box inside a tile.
    QRect picture(const QRect &tile) const;
    std::optional<Position> tileAt(QPoint point) const;
    // The tiles that meet the band [top, bottom), section by section, in order.
    QList<Position> tilesIn(int top, int bottom) const;

private:
    struct Section
    {
        int top = 0;      // the header's top
        int tilesTop = 0; // the first row's top
        int bottom = 0;
        int count = 0;
    };

    int rowHeight() const { return m_tileSize.height() + (m_grid ? gridSpacing : listSpacing); }
    int rowsOf(const Section &section) const;

    bool m_grid;
    int m_width;
    int m_columns = 1;
    QSize m_tileSize;
    QList<Section> m_sections;
    int m_height = 0;
};

} // namespace quillo
