// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CheckmarkShape.h"

#include <QLineF>
#include <array>

namespace quillo {

namespace {

std::array<QPointF, 3> points(const QRectF &r)
{
    return {QPointF(r.left(), r.center().y() + 0.05 * r.height()),
            QPointF(r.left() + 0.36 * r.width(), r.bottom() - 0.10 * r.height()),
            QPointF(r.right(), r.top() + 0.12 * r.height())};
}

} // namespace

QPainterPath CheckmarkShape::path(const QRectF &rect)
{
    return trimmed(rect, 1.0);
}

QPainterPath CheckmarkShape::trimmed(const QRectF &rect, qreal fraction)
{
    QPainterPath result;
    if (fraction <= 0)
        return result;
    const auto p = points(rect);
    const qreal first = QLineF(p[0], p[1]).length();
    const qreal second = QLineF(p[1], p[2]).length();
    qreal remaining = std::min(fraction, 1.0) * (first + second);
    result.moveTo(p[0]);
    if (remaining <= first) {
        result.lineTo(QLineF(p[0], p[1]).pointAt(first > 0 ? remaining / first : 1));
        return result;
    }
    result.lineTo(p[1]);
    remaining -= first;
    result.lineTo(QLineF(p[1], p[2]).pointAt(second > 0 ? remaining / second : 1));
    return result;
}

} // namespace quillo
