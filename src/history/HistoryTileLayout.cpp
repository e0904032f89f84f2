// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryTileLayout.h"

#include <algorithm>
#include <cmath>

namespace quillo {

HistoryTileLayout::HistoryTileLayout(const QList<int> &counts, int width, bool grid)
    : m_grid(grid), m_width(std::max(width, 2 * padding + 1))
{
    const int inner = m_width - 2 * padding;
    if (m_grid) {
        m_columns = std::max(1, (inner + gridSpacing) / (minimumColumn + gridSpacing));
        const int column = (inner - gridSpacing * (m_columns - 1)) / m_columns;
        const int picture = int(std::lround((column - 2 * tilePadding) / gridPictureAspect));
        m_tileSize = QSize(column, 2 * tilePadding + picture + 6 + nameHeight + 6 + detailsHeight);
    } else {
        m_tileSize = QSize(inner, 2 * tilePadding + listPictureHeight);
    }
    int y = padding;
    for (const int count : counts) {
        Section section;
        section.top = y;
        section.tilesTop = y + headerHeight;
        section.count = std::max(count, 0);
        const int rows = rowsOf(section);
        section.bottom =
            section.tilesTop + (rows > 0 ? rows * rowHeight() - (rowHeight() - m_tileSize.height()) : 0);
        m_sections << section;
        y = section.bottom + sectionSpacing;
    }
    m_height = (m_sections.isEmpty() ? padding : m_sections.last().bottom) + padding;
}

int HistoryTileLayout::rowsOf(const Section &section) const
{
    return m_grid ? (section.count + m_columns - 1) / m_columns : section.count;
}

QRect HistoryTileLayout::header(int section) const
{
    const Section &s = m_sections.at(section);
    return QRect(padding, s.top, m_width - 2 * padding, headerHeight);
}

QRect HistoryTileLayout::pinnedHeader(int section, int scrollTop) const
{
    const Section &s = m_sections.at(section);
    QRect rect = header(section);
    // Pinned to the top while the section scrolls under it, then pushed up by the section's end.
    rect.moveTop(std::clamp(scrollTop, s.top, std::max(s.top, s.bottom - headerHeight)));
    return rect;
}

QRect HistoryTileLayout::section(int section) const
{
    const Section &s = m_sections.at(section);
    return QRect(padding, s.top, m_width - 2 * padding, s.bottom - s.top);
}

QRect HistoryTileLayout::tile(Position position) const
{
    const Section &s = m_sections.at(position.section);
    const int row = m_grid ? position.index / m_columns : position.index;
    const int column = m_grid ? position.index % m_columns : 0;
    // The grid is centred: what the columns leave over is split on both sides.
    const int used = m_columns * m_tileSize.width() + (m_columns - 1) * gridSpacing;
    const int left = padding + (m_grid ? (m_width - 2 * padding - used) / 2 : 0);
    return QRect(QPoint(left + column * (m_tileSize.width() + gridSpacing), s.tilesTop + row * rowHeight()),
                 m_tileSize);
}

QRect HistoryTileLayout::picture(const QRect &tile) const
{
    if (m_grid) {
        const int width = tile.width() - 2 * tilePadding;
        return QRect(tile.left() + tilePadding, tile.top() + tilePadding, width,
                     int(std::lround(width / gridPictureAspect)));
    }
    return QRect(tile.left() + tilePadding, tile.top() + tilePadding, listPictureWidth, listPictureHeight);
}

std::optional<HistoryTileLayout::Position> HistoryTileLayout::tileAt(QPoint point) const
{
    for (int i = 0; i < sectionCount(); ++i) {
        const Section &s = m_sections.at(i);
        if (point.y() < s.tilesTop || point.y() >= s.bottom)
            continue;
        const int row = (point.y() - s.tilesTop) / rowHeight();
        const QRect first = tile({i, 0});
        const int column =
            m_grid ? (point.x() - first.left()) / std::max(1, m_tileSize.width() + gridSpacing) : 0;
        if (point.x() < first.left() || column >= m_columns)
            return std::nullopt;
        const Position position{i, row * (m_grid ? m_columns : 1) + column};
        if (position.index < s.count && tile(position).contains(point))
            return position;
        return std::nullopt;
    }
    return std::nullopt;
}

QList<HistoryTileLayout::Position> HistoryTileLayout::tilesIn(int top, int bottom) const
{
    QList<Position> found;
    for (int i = 0; i < sectionCount(); ++i) {
        const Section &s = m_sections.at(i);
        if (s.bottom <= top || s.top >= bottom || s.count == 0)
            continue;
        const int firstRow = std::max(0, (top - s.tilesTop) / rowHeight());
        const int lastRow = std::min(rowsOf(s) - 1, std::max(0, (bottom - 1 - s.tilesTop) / rowHeight()));
        const int perRow = m_grid ? m_columns : 1;
        for (int index = firstRow * perRow; index < std::min(s.count, (lastRow + 1) * perRow); ++index)
            found << Position{i, index};
    }
    return found;
}

} // namespace quillo
