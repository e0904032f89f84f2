// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CheckerboardView.h"

#include <QPainter>

#include <cmath>

namespace quillo {

CheckerboardView::CheckerboardView(qreal cell, QWidget *parent) : QWidget(parent), m_cell(cell)
{
    Q_ASSERT(cell > 0);
}

QList<QRectF> CheckerboardView::greySquares(const QSizeF &size, qreal cell)
{
    QList<QRectF> squares;
    if (cell <= 0 || size.isEmpty())
        return squares;
    const int columns = int(std::ceil(size.width() / cell));
    const int rows = int(std::ceil(size.height() / cell));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if ((r + c) % 2 == 0)
                squares << QRectF(c * cell, r * cell, cell, cell);
        }
    }
    return squares;
}

void CheckerboardView::paint(QPainter &painter, const QRectF &rect, qreal cell)
{
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, Qt::white);
    const QColor grey(greyLevel, greyLevel, greyLevel);
    for (const QRectF &square : greySquares(rect.size(), cell))
        painter.fillRect(square.translated(rect.topLeft()), grey);
    painter.restore();
}

void CheckerboardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_cell);
}

} // namespace quillo
