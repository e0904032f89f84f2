// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryTileView.h"

#include "history/HistoryStore.h"
#include "history/HistoryThumbnailCache.h"
#include "history/HistoryTileText.h"
#include "imaging/FastBlur.h"
#include "ui/IconLibrary.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontDatabase>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace quillo {

namespace {

// The recording symbol's shadow: the symbol in black at a third, blurred by a radius of 4 with no offset, so
// that the white symbol reads on light thumbnails too. Made once for each symbol and pixel ratio.
constexpr int symbolShadowMargin = 8;

QPixmap symbolShadow(const QString &symbol, qreal ratio)
{
    static QHash<QString, QPixmap> made;
    const QString key = symbol + u'@' + QString::number(ratio);
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    const int side = int(std::ceil((26 + 2 * symbolShadowMargin) * ratio));
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.drawPixmap(QPointF(symbolShadowMargin * ratio, symbolShadowMargin * ratio),
                           IconLibrary::pixmap(symbol, 26, QColor(0, 0, 0, 84), ratio));
    }
    // A radius of 4 points is a Gaussian of sigma 2.
    QPixmap shadow = QPixmap::fromImage(FastBlur::gaussian(canvas, 2 * ratio, FastBlur::Edges::transparent));
    shadow.setDevicePixelRatio(ratio);
    made.insert(key, shadow);
    return shadow;
}

constexpr int pillHeight = 26;
constexpr int pillSpacing = 6;
constexpr int trashSide = 22;
constexpr int iconButtonSide = 26;
constexpr int badgeSide = 18;

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Two greys of 6-point cells, drawn as one texture brush.
const QBrush &checkerboard()
{
    static const QBrush brush = [] {
        QPixmap cells(12, 12);
        cells.fill(Qt::white);
        QPainter painter(&cells);
        const QColor grey = QColor::fromRgbF(0.9f, 0.9f, 0.9f);
        painter.fillRect(0, 0, 6, 6, grey);
        painter.fillRect(6, 6, 6, 6, grey);
        return QBrush(cells);
    }();
    return brush;
}

QFont pillFont()
{
    return Theme::systemFont(12, QFont::DemiBold);
}

QString openTitle(const HistoryItem &item)
{
    return item.isVideo ? QCoreApplication::translate("HistoryWindow", "Open")
                        : QCoreApplication::translate("HistoryWindow", "Edit");
}

} // namespace

HistoryTileView::HistoryTileView(HistoryBrowser &browser, HistoryStore &store,
                                 HistoryThumbnailCache &thumbnails, QWidget *parent)
    : QAbstractScrollArea(parent), m_browser(browser), m_store(store), m_thumbnails(thumbnails)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(24);
    connect(&m_thumbnails, &HistoryThumbnailCache::arrived, viewport(), [this] { viewport()->update(); });
    // The sections point into the store's items: they are rebuilt as soon as those change.
    connect(&m_store, &HistoryStore::itemsChanged, this, &HistoryTileView::refresh);
    connect(&m_browser, &HistoryBrowser::changed, this, &HistoryTileView::refresh);
    refresh();
}

void HistoryTileView::refresh()
{
    m_sections = m_browser.dayRows();
    relayout();
}

void HistoryTileView::relayout()
{
    QList<int> counts;
    counts.reserve(m_sections.size());
    for (const HistoryBrowser::DayRows &section : m_sections)
        counts << int(section.rows.size());
    m_layout = HistoryTileLayout(counts, viewport()->width(), m_browser.grid());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, m_layout.height() - viewport()->height()));
    if (m_hover && (m_hover->section >= m_layout.sectionCount() ||
                    m_hover->index >= m_layout.tileCount(m_hover->section)))
        m_hover.reset();
    // The press stays: its own click changes the selection, which relays the tiles out.
    viewport()->update();
}

int HistoryTileView::scrollTop() const
{
    return verticalScrollBar()->value();
}

QPoint HistoryTileView::toContent(QPoint viewportPoint) const
{
    return viewportPoint + QPoint(0, scrollTop());
}

const HistoryItem &HistoryTileView::itemAt(Position position) const
{
    return m_store.items().at(m_sections.at(position.section).rows.at(position.index));
}

std::optional<HistoryTileView::Position> HistoryTileView::positionOf(const QUuid &id) const
{
    const QList<HistoryItem> &items = m_store.items();
    for (int s = 0; s < m_sections.size(); ++s) {
        const QList<qsizetype> &rows = m_sections.at(s).rows;
        for (int i = 0; i < rows.size(); ++i) {
            if (items.at(rows.at(i)).id == id)
                return Position{s, i};
        }
    }
    return std::nullopt;
}

QRect HistoryTileView::tileRect(const QUuid &id) const
{
    const std::optional<Position> position = positionOf(id);
    return position ? m_layout.tile(*position).translated(0, -scrollTop()) : QRect();
}

QRect HistoryTileView::buttonRect(const QUuid &id, Button button) const
{
    const std::optional<Position> position = positionOf(id);
    if (!position)
        return {};
    return buttonRectIn(m_layout.tile(*position), itemAt(*position), button).translated(0, -scrollTop());
}

std::optional<QUuid> HistoryTileView::hoveredItem() const
{
    return m_hover ? std::optional<QUuid>(itemAt(*m_hover).id) : std::nullopt;
}

void HistoryTileView::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

void HistoryTileView::reveal(const QUuid &id)
{
    const std::optional<Position> position = positionOf(id);
    if (!position)
        return;
    const QRect tile = m_layout.tile(*position);
    const int top = scrollTop();
    if (tile.top() - HistoryTileLayout::headerHeight < top)
        verticalScrollBar()->setValue(tile.top() - HistoryTileLayout::headerHeight);
    else if (tile.bottom() > top + viewport()->height())
        verticalScrollBar()->setValue(tile.bottom() - viewport()->height() + HistoryTileLayout::padding);
}

QRect HistoryTileView::buttonRectIn(const QRect &tile, const HistoryItem &item, Button button) const
{
    if (!m_layout.isGrid()) {
        // Copy, Edit and Delete at the row's end, 2 points apart.
        const int index = button == Button::copy ? 0 : button == Button::open ? 1 : 2;
        const int right = tile.right() - HistoryTileLayout::tilePadding;
        const int left = right - 3 * iconButtonSide - 2 * 2 + 1 + index * (iconButtonSide + 2);
        return QRect(left, tile.center().y() - iconButtonSide / 2, iconButtonSide, iconButtonSide);
    }
    const QRect picture = m_layout.picture(tile);
    if (button == Button::remove)
        return QRect(picture.right() - 6 - trashSide + 1, picture.top() + 6, trashSide, trashSide);
    const QFontMetrics metrics(pillFont());
    const int copyWidth =
        metrics.horizontalAdvance(QCoreApplication::translate("HistoryWindow", "Copy")) + 24;
    const int openWidth = metrics.horizontalAdvance(openTitle(item)) + 24;
    const int left = picture.center().x() - (copyWidth + pillSpacing + openWidth) / 2;
    const int top = picture.center().y() - pillHeight / 2;
    return button == Button::copy ? QRect(left, top, copyWidth, pillHeight)
                                  : QRect(left + copyWidth + pillSpacing, top, openWidth, pillHeight);
}

std::optional<HistoryTileView::Button> HistoryTileView::buttonAt(Position position, QPoint contentPoint) const
{
    const QRect tile = m_layout.tile(position);
    for (const Button button : {Button::copy, Button::open, Button::remove}) {
        if (buttonRectIn(tile, itemAt(position), button).contains(contentPoint))
            return button;
    }
    return std::nullopt;
}

void HistoryTileView::trigger(Button button, const HistoryItem &item)
{
    switch (button) {
    case Button::copy:
        emit copyRequested(item);
        break;
    case Button::open:
        emit openRequested(item);
        break;
    case Button::remove:
        emit deleteRequested(item);
        break;
    }
}

void HistoryTileView::setHover(std::optional<Position> hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    viewport()->update();
}

void HistoryTileView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void HistoryTileView::scrollContentsBy(int, int)
{
    viewport()->update();
}

bool HistoryTileView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        setHover(std::nullopt);
    return QAbstractScrollArea::viewportEvent(event);
}

void HistoryTileView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint point = toContent(event->position().toPoint());
    const std::optional<Position> position = m_layout.tileAt(point);
    if (event->button() != Qt::LeftButton)
        return;
    if (!position) {
        m_browser.clearSelection();
        return;
    }
    // The hover buttons act on release, like any button; the tile itself selects at once.
    m_pressed = itemAt(*position).id;
    m_pressPoint = point;
    if (buttonAt(*position, point) && m_hover == position)
        return;
    m_browser.click(itemAt(*position).id, event->modifiers());
}

void HistoryTileView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = toContent(event->position().toPoint());
    setHover(m_layout.tileAt(point));
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed ||
        (point - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const std::optional<Position> pressed = positionOf(*m_pressed);
    m_pressed.reset();
    if (pressed)
        startDrag(itemAt(*pressed));
}

void HistoryTileView::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<Position> pressed = m_pressed ? positionOf(*m_pressed) : std::nullopt;
    m_pressed.reset();
    if (!pressed || event->button() != Qt::LeftButton)
        return;
    const QPoint point = toContent(event->position().toPoint());
    const std::optional<Button> pressedButton = buttonAt(*pressed, m_pressPoint);
    if (pressedButton && m_hover == pressed && buttonAt(*pressed, point) == pressedButton)
        trigger(*pressedButton, itemAt(*pressed));
}

void HistoryTileView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = toContent(event->position().toPoint());
    const std::optional<Position> position = m_layout.tileAt(point);
    if (event->button() != Qt::LeftButton || !position || buttonAt(*position, point))
        return;
    emit openRequested(itemAt(*position));
}

void HistoryTileView::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<Position> position = m_layout.tileAt(toContent(event->pos()));
    if (!position)
        return;
    const HistoryItem item = itemAt(*position);
    QMenu menu(this);
    menu.addAction(item.isVideo ? tr("Open in Editor") : tr("Edit"), this,
                   [this, item] { emit openRequested(item); });
    menu.addAction(tr("Copy"), this, [this, item] { emit copyRequested(item); });
    menu.addAction(tr("Show in Files"), this, [this, item] { emit showInFilesRequested(item); });
    const qsizetype count = m_browser.makeTile(item).selectionCount;
    menu.addAction(count < 2 ? tr("Export…") : tr("Export %1 Items…").arg(count), this,
                   [this, item] { emit exportRequested(item); });
    if (!item.isVideo) {
        menu.addAction(item.pinned ? tr("Unpin") : tr("Pin to Screen"), this,
                       [this, item] { emit pinToggleRequested(item); });
    }
    menu.addSeparator();
    menu.addAction(tr("Delete"), this, [this, item] { emit deleteRequested(item); });
    menu.exec(event->globalPos());
}

void HistoryTileView::startDrag(const HistoryItem &item)
{
    auto *mime = new QMimeData;
    const QUrl file = m_store.currentFileURL(item);
    if (file.isValid())
        mime->setUrls({file});
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    if (const std::optional<QImage> thumbnail = m_thumbnails.thumbnail(item))
        drag->setPixmap(
            QPixmap::fromImage(thumbnail->scaled(96, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->exec(Qt::CopyAction);
}

// ---- painting ----------------------------------------------------------------------------------------

void HistoryTileView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(viewport()->rect(), Theme::background());
    const int top = scrollTop();
    const int bottom = top + viewport()->height();
    painter.translate(0, -top);
    for (const Position position : m_layout.tilesIn(top, bottom))
        paintTile(painter, position, m_layout.tile(position));
    for (int s = 0; s < m_layout.sectionCount(); ++s) {
        const QRect section = m_layout.section(s);
        if (section.bottom() < top || section.top() > bottom)
            continue;
        paintHeader(painter, s, m_layout.pinnedHeader(s, top));
    }
}

void HistoryTileView::paintHeader(QPainter &painter, int section, const QRect &rect)
{
    // Full width, on the window's colour, so that tiles scrolling under it are hidden.
    painter.fillRect(QRect(0, rect.top(), viewport()->width(), rect.height()), Theme::background());
    QFont font = Theme::systemFont(11, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    painter.setFont(font);
    painter.setPen(Theme::textSecondary());
    painter.drawText(rect.adjusted(0, 6, 0, -6), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_browser.title(m_sections.at(section)).toUpper());
}

void HistoryTileView::paintTile(QPainter &painter, Position position, const QRect &tile)
{
    const HistoryBrowser::Tile made = m_browser.makeTile(itemAt(position));
    const bool hover = m_hover == position;
    if (m_layout.isGrid())
        paintGridTile(painter, made, tile, hover);
    else
        paintListRow(painter, made, tile, hover);
}

void HistoryTileView::paintPicture(QPainter &painter, const HistoryItem &item, const QRect &picture,
                                   qreal radius)
{
    painter.save();
    painter.setClipPath(rounded(picture, radius));
    painter.setOpacity(0.6);
    painter.setBrushOrigin(picture.topLeft());
    painter.fillRect(picture, checkerboard());
    painter.setOpacity(1);
    if (const std::optional<QImage> thumbnail = m_thumbnails.thumbnail(item)) {
        QSizeF fitted = QSizeF(thumbnail->size()).scaled(QSizeF(picture.size()), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(QRectF(picture).center());
        painter.drawImage(target, *thumbnail);
    }
    if (item.isVideo) {
        const QString symbol = item.kind == QLatin1String("gif") ? QStringLiteral("photo.stack.fill")
                                                                 : QStringLiteral("play.circle.fill");
        const qreal ratio = painter.device()->devicePixelRatioF();
        const QPixmap icon = IconLibrary::pixmap(symbol, 26, Qt::white, ratio);
        const QPointF at = QRectF(picture).center() - QPointF(13, 13);
        painter.drawPixmap(at - QPointF(symbolShadowMargin, symbolShadowMargin), symbolShadow(symbol, ratio));
        painter.drawPixmap(at, icon);
    }
    painter.restore();
}

void HistoryTileView::paintBadges(QPainter &painter, const HistoryItem &item, QPoint topLeft)
{
    QStringList symbols;
    if (item.annotated)
        symbols << QStringLiteral("pencil.tip");
    if (item.pinned)
        symbols << QStringLiteral("pin.fill");
    const qreal ratio = painter.device()->devicePixelRatioF();
    for (const QString &symbol : symbols) {
        const QRectF circle(topLeft, QSizeF(badgeSide, badgeSide));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accentGradient(circle));
        painter.drawEllipse(circle);
        const QPixmap icon = IconLibrary::pixmap(symbol, 10, Qt::white, ratio);
        painter.drawPixmap(circle.center() - QPointF(5, 5), icon);
        topLeft.rx() += badgeSide + 4;
    }
}

void HistoryTileView::paintSecondLine(QPainter &painter, const HistoryBrowser::Tile &tile, const QRect &line,
                                      qreal points, bool details)
{
    painter.setPen(Theme::textSecondary());
    if (details) {
        // Plain text: names and formats come from records other programs may have shaped.
        QFont mono = Theme::systemFont(points);
        mono.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
        painter.setFont(mono);
        const QFontMetrics metrics = painter.fontMetrics();
        const QString text = HistoryTileText::fittedDetailsLine(
            tile.item, line.width(), [&metrics](const QString &t) { return metrics.horizontalAdvance(t); });
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, line.width()));
        return;
    }
    const QFont plain = Theme::systemFont(points);
    QFont strong = plain;
    strong.setWeight(QFont::Bold);
    // Measured all in the wider strong face: the first match then surely fits.
    const QFontMetrics strongMetrics(strong, painter.device());
    const SearchSnippet snippet =
        tile.snippet->keepingFirstMatchWithin(line.width(), [&strongMetrics](const QString &text) {
            return strongMetrics.horizontalAdvance(text);
        });
    // The excerpt run by run: marked terms strong in the accent colour, the rest plain, cut at the end.
    int x = line.left();
    qsizetype at = 0;
    const auto drawRun = [&](qsizetype start, qsizetype length, bool marked) {
        if (length <= 0 || x >= line.right())
            return;
        painter.setFont(marked ? strong : plain);
        painter.setPen(marked ? Theme::accent() : Theme::textSecondary());
        const QString run = snippet.text.mid(start, length);
        const QString shown = painter.fontMetrics().elidedText(run, Qt::ElideRight, line.right() - x);
        painter.drawText(QRect(x, line.top(), line.right() - x, line.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        x += painter.fontMetrics().horizontalAdvance(shown);
    };
    for (const SearchSnippet::Span &span : snippet.strong) {
        drawRun(at, span.start - at, false);
        drawRun(span.start, span.length, true);
        at = span.start + span.length;
    }
    drawRun(at, snippet.text.size() - at, false);
}

void HistoryTileView::paintPill(QPainter &painter, const QRect &rect, const QString &title)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 240));
    painter.drawRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    painter.setFont(pillFont());
    painter.setPen(QColor(21, 20, 25));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, title);
}

void HistoryTileView::paintGridTile(QPainter &painter, const HistoryBrowser::Tile &tile, const QRect &rect,
                                    bool hover)
{
    const HistoryItem &item = tile.item;
    if (tile.selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accentTint());
        painter.drawRoundedRect(QRectF(rect), 11, 11);
    }
    // The picture rises 2 points under the pointer, with all that lies over it.
    const QRect picture = m_layout.picture(rect).translated(0, hover ? -2 : 0);
    paintPicture(painter, item, picture, 8);
    paintBadges(painter, item, picture.topLeft() + QPoint(6, 6));
    if (hover) {
        painter.save();
        painter.setClipPath(rounded(picture, 8));
        painter.fillRect(picture, QColor(0, 0, 0, 97));
        const QPoint lift(0, -2);
        paintPill(painter, buttonRectIn(rect, item, Button::copy).translated(lift),
                  QCoreApplication::translate("HistoryWindow", "Copy"));
        paintPill(painter, buttonRectIn(rect, item, Button::open).translated(lift), openTitle(item));
        const QRectF trash = buttonRectIn(rect, item, Button::remove).translated(lift);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 128));
        painter.drawEllipse(trash);
        const QPixmap icon = IconLibrary::pixmap(QStringLiteral("trash"), 11, Qt::white,
                                                 painter.device()->devicePixelRatioF());
        painter.drawPixmap(trash.center() - QPointF(5.5, 5.5), icon);
        painter.restore();
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::separator(), 1));
    painter.drawRoundedRect(QRectF(picture).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (tile.selected) {
        painter.setPen(QPen(Theme::accent(), 2));
        painter.drawRoundedRect(QRectF(picture).adjusted(-1, -1, 1, 1), 9, 9);
    }
    const int textLeft = rect.left() + HistoryTileLayout::tilePadding;
    const int textWidth = rect.width() - 2 * HistoryTileLayout::tilePadding;
    const QRect nameLine(textLeft, m_layout.picture(rect).bottom() + 1 + 6, textWidth,
                         HistoryTileLayout::nameHeight);
    painter.setFont(Theme::systemFont(11.5, QFont::Medium));
    painter.setPen(Theme::text());
    painter.drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(item.name, Qt::ElideMiddle, textWidth));
    const QRect secondLine(textLeft, nameLine.bottom() + 1 + 6, textWidth, HistoryTileLayout::detailsHeight);
    paintSecondLine(painter, tile, secondLine, 10.5, !tile.snippet);
}

void HistoryTileView::paintListRow(QPainter &painter, const HistoryBrowser::Tile &tile, const QRect &rect,
                                   bool hover)
{
    const HistoryItem &item = tile.item;
    const QRectF row(rect);
    painter.setPen(Qt::NoPen);
    if (tile.selected || hover) {
        painter.setBrush(tile.selected ? Theme::accentTint() : Theme::fill());
        painter.drawRoundedRect(row, 8, 8);
    }
    if (tile.selected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::accent(), 2));
        painter.drawRoundedRect(row.adjusted(1, 1, -1, -1), 7, 7);
    }
    const QRect picture = m_layout.picture(rect);
    paintPicture(painter, item, picture, 6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::separator(), 1));
    painter.drawRoundedRect(QRectF(picture).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    const int textLeft = picture.right() + 1 + 12;
    const int buttonsLeft = hover ? buttonRectIn(rect, item, Button::copy).left() - 12
                                  : rect.right() - HistoryTileLayout::tilePadding;
    const int textWidth = std::max(0, buttonsLeft - textLeft);
    const int lines = tile.snippet ? 3 : 2;
    const int blockHeight = 16 + 14 * (lines - 1) + 3 * (lines - 1);
    int y = rect.center().y() - blockHeight / 2;
    painter.setFont(Theme::systemFont(12.5, QFont::Medium));
    painter.setPen(Theme::text());
    const QString name = painter.fontMetrics().elidedText(item.name, Qt::ElideMiddle,
                                                          std::max(0, textWidth - 2 * (badgeSide + 4)));
    painter.drawText(QRect(textLeft, y, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     name);
    paintBadges(painter, item, QPoint(textLeft + painter.fontMetrics().horizontalAdvance(name) + 6, y - 1));
    y += 16 + 3;
    paintSecondLine(painter, tile, QRect(textLeft, y, textWidth, 14), 11, true);
    if (tile.snippet)
        paintSecondLine(painter, tile, QRect(textLeft, y + 14 + 3, textWidth, 14), 11, false);
    if (!hover)
        return;
    const QList<std::pair<Button, QString>> buttons = {
        {Button::copy, QStringLiteral("doc.on.doc")},
        {Button::open, QStringLiteral("pencil.tip.crop.circle")},
        {Button::remove, QStringLiteral("trash")}};
    for (const auto &[button, symbol] : buttons) {
        const QRectF area = buttonRectIn(rect, item, button);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fill());
        painter.drawRoundedRect(area, 8, 8);
        const QPixmap icon =
            IconLibrary::pixmap(symbol, 14, Theme::text(), painter.device()->devicePixelRatioF());
        painter.drawPixmap(area.center() - QPointF(7, 7), icon);
    }
}

} // namespace quillo
