// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/DocumentTransforms.h"

#include "annotation/AnnotationGeometry.h"

#include <cmath>
#include <functional>

namespace quillo {

namespace {

using PointMap = std::function<QPointF(QPointF)>;

// The box that stays upright: the plate of a text, the rectangle of a sticker or pasted image.
QRectF uprightBox(const Annotation &a)
{
    if (a.tool == Tool::text) {
        const QSizeF size = AnnotationGeometry::textSize(a);
        return QRectF(a.start, QSizeF(size.width() + 12, size.height() + 6));
    }
    return QRectF(a.start, a.end).normalized();
}

void remap(QList<Annotation> &annotations, const PointMap &map)
{
    for (Annotation &a : annotations) {
        if (a.tool == Tool::text || a.tool == Tool::sticker || a.tool == Tool::image) {
            const QRectF box = uprightBox(a);
            const QPointF centre = map(box.center());
            a.offset(centre.x() - box.width() / 2 - box.left(), centre.y() - box.height() / 2 - box.top());
            continue;
        }
        a.start = map(a.start);
        a.end = map(a.end);
        if (a.control)
            a.control = map(*a.control);
        for (QPointF &p : a.points)
            p = map(p);
    }
}

} // namespace

std::optional<QRectF> DocumentTransforms::cropRect(const QRectF &rect, const QSizeF &size)
{
    const QRectF q = rect.normalized();
    const double left = std::max(std::floor(q.left()), 0.0);
    const double top = std::max(std::floor(q.top()), 0.0);
    const double right = std::min(std::ceil(q.right()), size.width());
    const double bottom = std::min(std::ceil(q.bottom()), size.height());
    if (right - left < 4 || bottom - top < 4)
        return std::nullopt;
    return QRectF(left, top, right - left, bottom - top);
}

QPointF DocumentTransforms::rotatedPoint(QPointF p, bool clockwise, const QSizeF &size)
{
    return clockwise ? QPointF(size.height() - p.y(), p.x()) : QPointF(p.y(), size.width() - p.x());
}

QPointF DocumentTransforms::flippedPoint(QPointF p, bool horizontal, const QSizeF &size)
{
    return horizontal ? QPointF(size.width() - p.x(), p.y()) : QPointF(p.x(), size.height() - p.y());
}

EdgeInsets DocumentTransforms::rotatedExpansion(const EdgeInsets &e, bool clockwise)
{
    if (clockwise)
        return {.top = e.left, .left = e.bottom, .bottom = e.right, .right = e.top};
    return {.top = e.right, .left = e.top, .bottom = e.left, .right = e.bottom};
}

EdgeInsets DocumentTransforms::flippedExpansion(const EdgeInsets &e, bool horizontal)
{
    if (horizontal)
        return {.top = e.top, .left = e.right, .bottom = e.bottom, .right = e.left};
    return {.top = e.bottom, .left = e.left, .bottom = e.top, .right = e.right};
}

void DocumentTransforms::remapAnnotationsForRotation(QList<Annotation> &annotations, bool clockwise,
                                                     const QSizeF &size)
{
    remap(annotations, [&](QPointF p) { return rotatedPoint(p, clockwise, size); });
}

void DocumentTransforms::remapAnnotationsForFlip(QList<Annotation> &annotations, bool horizontal,
                                                 const QSizeF &size)
{
    remap(annotations, [&](QPointF p) { return flippedPoint(p, horizontal, size); });
}

} // namespace quillo
