// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/PinGeometry.h"

#include <algorithm>

namespace quillo {

QRectF PinGeometry::opening(QSizeF pointSize, const std::optional<QRectF> &screenRect, const QRectF &visible)
{
    QSizeF size = pointSize;
    if (size.width() > 0.8 * visible.width() || size.height() > 0.8 * visible.height()) {
        const double f =
            std::min(0.8 * visible.height() / size.height(), 0.8 * visible.width() / size.width());
        size *= f;
    }
    const QPointF centre = screenRect && screenRect->width() > 0 ? screenRect->center() : visible.center();
    QRectF frame(QPointF(), size);
    frame.moveCenter(centre);
    return clamp(frame, visible);
}

QRectF PinGeometry::clamp(const QRectF &r, const QRectF &b)
{
    const double x = std::min(std::max(b.left(), b.right() - r.width()), std::max(r.left(), b.left()));
    const double y = r.height() > b.height() ? b.bottom() - r.height()
                                             : std::clamp(r.top(), b.top(), b.bottom() - r.height());
    return {QPointF(x, y), r.size()};
}

double PinGeometry::zoomedWidth(double width, double pointWidth, double factor)
{
    double candidate = factor * width;
    if (candidate <= minimumWidth)
        candidate = minimumWidth;
    const double maximum = std::max(4 * pointWidth, 520.0);
    const double next = std::min(maximum, candidate);
    if ((factor < 1 && width < next) || (factor >= 1 && next <= width))
        return width;
    return next;
}

QRectF PinGeometry::zoomed(const QRectF &frame, QSizeF pointSize, double newWidth, const QPointF &anchor)
{
    const double ratio = newWidth / frame.width();
    const QPointF origin = anchor - ratio * (anchor - frame.topLeft());
    return {origin, QSizeF(newWidth, newWidth * pointSize.height() / std::max(pointSize.width(), 1.0))};
}

} // namespace quillo
