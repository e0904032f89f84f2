// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/QuickAccessLayout.h"

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

constexpr double edgeMargin = 24;
constexpr double cardGap = 10;
constexpr double minimumHeight = 60;

} // namespace

bool QuickAccessLayout::isLeftCorner(QAPosition position)
{
    return position == QAPosition::bottomLeft || position == QAPosition::topLeft;
}

bool QuickAccessLayout::isBottomCorner(QAPosition position)
{
    return position == QAPosition::bottomLeft || position == QAPosition::bottomRight;
}

QSizeF QuickAccessLayout::cardSize(QSizeF pixelSize, double scale, qint64 sizeIndex)
{
    static constexpr double widths[] = {160, 200, 250};
    const double width = widths[std::clamp<qint64>(sizeIndex, 0, 2)];
    const double safeScale = scale > 0 ? scale : 1;
    const double aspect = (pixelSize.height() / safeScale) / std::max(pixelSize.width() / safeScale, 1.0);
    double height = width * aspect;
    if (height <= minimumHeight)
        height = minimumHeight;
    return {width, std::min(height, width * 160 / 200)};
}

QList<QRectF> QuickAccessLayout::frames(const QList<QSizeF> &cardSizes, const QRectF &visible,
                                        QAPosition position)
{
    QList<QRectF> result(cardSizes.size());
    double offset = 0;
    for (qsizetype i = cardSizes.size() - 1; i >= 0; --i) {
        const QSizeF size = cardSizes[i];
        const double x = isLeftCorner(position) ? visible.left() + edgeMargin
                                                : visible.right() - edgeMargin - size.width();
        const double y = isBottomCorner(position) ? visible.bottom() - edgeMargin - offset - size.height()
                                                  : visible.top() + edgeMargin + offset;
        result[i] = QRectF(QPointF(x, y), size).adjusted(-inset, -inset, inset, inset);
        offset += size.height() + cardGap;
    }
    return result;
}

QRectF QuickAccessLayout::selectionBar(const QRectF &panelsUnion, QSizeF barSize, QAPosition position)
{
    const double x = panelsUnion.left() + inset - 10;
    const double y = isBottomCorner(position) ? panelsUnion.top() + inset - 4 - barSize.height()
                                              : panelsUnion.bottom() - inset + 4;
    return {QPointF(x, y), barSize};
}

QRectF QuickAccessLayout::slidOut(const QRectF &panel, QAPosition position)
{
    const double shift = 1.3 * panel.width();
    return panel.translated(isLeftCorner(position) ? -shift : shift, 0);
}

bool QuickAccessLayout::swipeDismisses(double offset, QAPosition position)
{
    const bool towardEdge = isLeftCorner(position) ? offset < 0 : offset > 0;
    return towardEdge && std::abs(offset) > 60;
}

} // namespace quillo
