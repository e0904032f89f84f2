// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace quillo {

FlowLayout::FlowLayout(int spacing, QWidget *parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

QSize FlowLayout::sizeThatFits(const QList<QSize> &items, std::optional<int> width, int spacing)
{
    const int available = width.value_or(defaultWidth);
    int x = 0, y = 0, rowHeight = 0;
    for (const QSize &item : items) {
        // x already holds the gap after the previous item, so no gap is counted after a row's last item.
        if (x > 0 && x + item.width() > available) {
            y += rowHeight + spacing;
            rowHeight = 0;
            x = 0;
        }
        rowHeight = std::max(rowHeight, item.height());
        x += item.width() + spacing;
    }
    return {available, y + rowHeight};
}

QList<QRect> FlowLayout::place(const QList<QSize> &items, const QRect &bounds, int spacing)
{
    QList<QRect> frames;
    frames.reserve(items.size());
    // QRect::right() is the last pixel inside; the edge an item may reach is one past it.
    const int rightEdge = bounds.x() + bounds.width();
    int x = bounds.x(), y = bounds.y(), rowHeight = 0;
    for (const QSize &item : items) {
        if (x > bounds.x() && x + item.width() > rightEdge) {
            x = bounds.x();
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        frames.append(QRect(QPoint(x, y), item));
        rowHeight = std::max(rowHeight, item.height());
        x += item.width() + spacing;
    }
    return frames;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QList<QSize> FlowLayout::itemSizes() const
{
    QList<QSize> sizes;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            sizes.append(item->sizeHint());
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    return sizeThatFits(itemSizes(), width, m_spacing).height();
}

QSize FlowLayout::sizeHint() const
{
    return sizeThatFits(itemSizes(), std::nullopt, m_spacing);
}

QSize FlowLayout::minimumSize() const
{
    // Any width will do (items wrap); the height follows the width through heightForWidth.
    QSize widest(0, 0);
    for (const QSize &size : itemSizes())
        widest = widest.expandedTo(size);
    return widest;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    const QList<QRect> frames = place(itemSizes(), rect, m_spacing);
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(frames[i]);
}

} // namespace quillo
