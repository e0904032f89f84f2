// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace quillo {

// The grey-and-white pattern that stands for transparency: white, with a grey square of side cell wherever
// row + column is even, starting grey at the top-left corner; the squares on the right and bottom edges are
// cut by the view.
class CheckerboardView : public QWidget
{
    Q_OBJECT

public:
    // The grey: white level 0.9.
    static constexpr int greyLevel = 230;

    // cell: the side of one square in points; positive.
    explicit CheckerboardView(qreal cell, QWidget *parent = nullptr);

    qreal cell() const { return m_cell; }

    // The grey squares of a canvas, before clipping to it.
    static QList<QRectF> greySquares(const QSizeF &size, qreal cell);
    static void paint(QPainter &painter, const QRectF &rect, qreal cell);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cell;
};

} // namespace quillo
