// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace quillo {

// Places its items left to right at their ideal sizes and wraps them into further rows when the width runs
// out. Items of a row share its top edge; a row is as tall as its tallest item; the gap between items and
// between rows is the same spacing. An item wider than the width gets a row of its own and overflows it.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    // The width asked of a flow when nobody proposes one.
    static constexpr int defaultWidth = 268;

    explicit FlowLayout(int spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    // The size the items need: the given width (defaultWidth when open), not that of the widest row.
    static QSize sizeThatFits(const QList<QSize> &items, std::optional<int> width, int spacing);
    // The frame of every item, in order, inside bounds.
    static QList<QRect> place(const QList<QSize> &items, const QRect &bounds, int spacing);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int spacing() const { return m_spacing; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSize> itemSizes() const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
};

} // namespace quillo
