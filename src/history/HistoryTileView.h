// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/HistoryBrowser.h"
#include "history/HistoryTileLayout.h"

#include <QAbstractScrollArea>
#include <QPoint>

#include <optional>

namespace quillo {

class HistoryStore;
class HistoryThumbnailCache;

// The day sections of the history window in one scrolled surface: it lays out and paints only the tiles in
// view (grid cells or list rows, as the browser says), keeps the day header of the section at the top
// pinned, and hit-tests the pointer itself: hover, clicks with their modifiers, double clicks, the hover
// buttons, the context menu and drags. Thumbnails come from the cache; until one arrives the checkerboard
// stands in. Main thread only.
class HistoryTileView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Button { copy, open, remove };

    HistoryTileView(HistoryBrowser &browser, HistoryStore &store, HistoryThumbnailCache &thumbnails,
                    QWidget *parent = nullptr);

    // Rebuilds the sections from the browser. It runs by itself when the browser's state or the store's items
    // change, before any other receiver of those signals that was connected later.
    void refresh();

    // In the viewport's coordinates; empty when the item is not shown.
    QRect tileRect(const QUuid &id) const;
    // A hover button of a tile, in the viewport's coordinates (the tile need not be hovered).
    QRect buttonRect(const QUuid &id, Button button) const;
    std::optional<QUuid> hoveredItem() const;
    const HistoryTileLayout &layout() const { return m_layout; }
    // Scrolls so that the item's tile is in view.
    void reveal(const QUuid &id);
    void scrollToTop();

signals:
    void openRequested(const HistoryItem &item);
    void copyRequested(const HistoryItem &item);
    void showInFilesRequested(const HistoryItem &item);
    void pinToggleRequested(const HistoryItem &item);
    void deleteRequested(const HistoryItem &item);
    // Export from the tile's menu: the selection, or this item alone when it is not selected.
    void exportRequested(const HistoryItem &item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    using Position = HistoryTileLayout::Position;

    void relayout();
    QPoint toContent(QPoint viewportPoint) const;
    int scrollTop() const;
    const HistoryItem &itemAt(Position position) const;
    std::optional<Position> positionOf(const QUuid &id) const;
    QRect buttonRectIn(const QRect &tile, const HistoryItem &item, Button button) const;
    std::optional<Button> buttonAt(Position position, QPoint contentPoint) const;
    void setHover(std::optional<Position> hover);
    void startDrag(const HistoryItem &item);
    void trigger(Button button, const HistoryItem &item);

    void paintTile(QPainter &painter, Position position, const QRect &tile);
    void paintGridTile(QPainter &painter, const HistoryBrowser::Tile &tile, const QRect &rect, bool hover);
    void paintListRow(QPainter &painter, const HistoryBrowser::Tile &tile, const QRect &rect, bool hover);
    void paintPicture(QPainter &painter, const HistoryItem &item, const QRect &picture, qreal radius);
    void paintBadges(QPainter &painter, const HistoryItem &item, QPoint topLeft);
    void paintSecondLine(QPainter &painter, const HistoryBrowser::Tile &tile, const QRect &line, qreal points,
                         bool details);
    void paintPill(QPainter &painter, const QRect &rect, const QString &title);
    void paintHeader(QPainter &painter, int section, const QRect &rect);

    HistoryBrowser &m_browser;
    HistoryStore &m_store;
    HistoryThumbnailCache &m_thumbnails;
    // Positions in the store's items, rebuilt whenever they change.
    QList<HistoryBrowser::DayRows> m_sections;
    HistoryTileLayout m_layout{{}, 0, true};
    std::optional<Position> m_hover;
    std::optional<QUuid> m_pressed; // the tile under the button's press

    QPoint m_pressPoint;
};

} // namespace quillo
