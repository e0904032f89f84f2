// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/GestureShaping.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillo {

namespace {

double signOf(double v)
{
    return v < 0 ? -1 : 1;
}

} // namespace

QPointF GestureShaping::snapTo45(QPointF start, QPointF end)
{
    const QPointF d = end - start;
    const double r = std::hypot(d.x(), d.y());
    const double step = std::numbers::pi / 4;
    // std::round takes halves away from zero.
    const double angle = std::round(std::atan2(d.y(), d.x()) / step) * step;
    return start + QPointF(r * std::cos(angle), r * std::sin(angle));
}

QPointF GestureShaping::lockToAxis(QPointF start, QPointF end)
{
    const QPointF d = end - start;
    if (std::abs(d.y()) <= std::abs(d.x()))
        return {end.x(), start.y()};
    return {start.x(), end.y()};
}

QPointF GestureShaping::square(QPointF origin, QPointF p)
{
    const QPointF d = p - origin;
    const double side = std::max(std::abs(d.x()), std::abs(d.y()));
    return origin + QPointF(signOf(d.x()) * side, signOf(d.y()) * side);
}

double GestureShaping::defaultLensSize(QSizeF imagePoints)
{
    return std::clamp(0.4 * std::min(imagePoints.width(), imagePoints.height()), 40.0, 120.0);
}

bool GestureShaping::resizesProportionally(const Annotation &a)
{
    return a.tool == Tool::sticker || a.tool == Tool::image ||
           (a.tool == Tool::magnify && a.lensShape == LensShape::circle);
}

QRectF GestureShaping::freeResize(const QRectF &box, int index, QPointF p)
{
    double left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    switch (std::clamp(index, 0, 7)) {
    case 0:
        left = p.x(), top = p.y();
        break;
    case 1:
        top = p.y();
        break;
    case 2:
        right = p.x(), top = p.y();
        break;
    case 3:
        right = p.x();
        break;
    case 4:
        right = p.x(), bottom = p.y();
        break;
    case 5:
        bottom = p.y();
        break;
    case 6:
        left = p.x(), bottom = p.y();
        break;
    case 7:
        left = p.x();
        break;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

QRectF GestureShaping::proportionalResize(const QRectF &box, int index, QPointF p)
{
    const int i = std::clamp(index, 0, 7);
    const std::array<QPointF, 8> points = {box.topLeft(),     QPointF(box.center().x(), box.top()),
                                           box.topRight(),    QPointF(box.right(), box.center().y()),
                                           box.bottomRight(), QPointF(box.center().x(), box.bottom()),
                                           box.bottomLeft(),  QPointF(box.left(), box.center().y())};
    const QPointF anchor = points[size_t((i + 4) % 8)];
    const double width = box.width(), height = box.height();
    double rx = std::abs(p.x() - anchor.x()) / std::max(width, 1.0);
    double ry = std::abs(p.y() - anchor.y()) / std::max(height, 1.0);
    if (i % 4 == 1)
        rx = 0;
    if (i % 4 == 3)
        ry = 0;
    const double shorter = std::min(width, height);
    const double floor = shorter >= 1 ? 4 / shorter : 4;
    const double k = std::max({rx, ry, floor});
    const double w = k * width, h = k * height;
    QPointF origin;
    switch (i) {
    case 0:
        origin = anchor - QPointF(w, h);
        break;
    case 1:
        origin = {anchor.x() - w / 2, anchor.y() - h};
        break;
    case 2:
        origin = {anchor.x(), anchor.y() - h};
        break;
    case 3:
        origin = {anchor.x(), anchor.y() - h / 2};
        break;
    case 4:
        origin = anchor;
        break;
    case 5:
        origin = {anchor.x() - w / 2, anchor.y()};
        break;
    case 6:
        origin = {anchor.x() - w, anchor.y()};
        break;
    case 7:
        origin = {anchor.x() - w, anchor.y() - h / 2};
        break;
    }
    return {origin, QSizeF(w, h)};
}

bool GestureShaping::squaredWithShift(Tool tool)
{
    switch (tool) {
    case Tool::rect:
    case Tool::filledRect:
    case Tool::ellipse:
    case Tool::spotlight:
    case Tool::pixelate:
    case Tool::blur:
    case Tool::magnify:
        return true;
    default:
        return false;
    }
}

void GestureShaping::shapeDraft(Annotation &draft, QPointF origin, QPointF p, bool shift, bool option,
                                double lensSide)
{
    switch (draft.tool) {
    case Tool::line:
    case Tool::arrow:
        draft.end = shift ? snapTo45(draft.start, p) : p;
        return;
    case Tool::measure:
        draft.end = shift ? lockToAxis(draft.start, p) : p;
        return;
    case Tool::pencil:
        draft.points.append(p);
        return;
    case Tool::magnify:
        if (draft.control) {
            const QPointF half(lensSide / 2, lensSide / 2);
            draft.start = p - half;
            draft.end = p + half;
            return;
        }
        break;
    case Tool::highlighter:
        draft.end = p;
        return;
    default:
        break;
    }
    const bool alwaysSquare =
        draft.tool == Tool::sticker || (draft.tool == Tool::magnify && draft.lensShape == LensShape::circle);
    if (alwaysSquare || (shift && squaredWithShift(draft.tool)))
        p = square(origin, p);
    draft.start = option ? 2 * origin - p : origin;
    draft.end = p;
}

void GestureShaping::setBox(Annotation &annotation, const QRectF &box)
{
    annotation.start = box.topLeft();
    annotation.end = box.bottomRight();
}

} // namespace quillo
