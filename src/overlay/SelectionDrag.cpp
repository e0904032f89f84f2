// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/SelectionDrag.h"

#include "capture/DisplayInfo.h"

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

bool movesLeft(int h)
{
    return h == 0 || h == 6 || h == 7;
}
bool movesRight(int h)
{
    return h == 2 || h == 3 || h == 4;
}
bool movesTop(int h)
{
    return h == 0 || h == 1 || h == 2;
}
bool movesBottom(int h)
{
    return h == 4 || h == 5 || h == 6;
}
bool isCorner(int h)
{
    return h % 2 == 0;
}

double withSign(double magnitude, double signOf)
{
    return signOf < 0 ? -magnitude : magnitude;
}

} // namespace

std::optional<QRectF> SelectionDrag::shape(const Input &in) const
{
    switch (m_kind) {
    case Kind::move: {
        if (!in.selection)
            return std::nullopt;
        const QSizeF size = in.selection->size();
        const double x = std::min(std::max(in.mouse.x() - m_offset.x(), 0.0), in.view.width() - size.width());
        const double y =
            std::min(std::max(in.mouse.y() - m_offset.y(), 0.0), in.view.height() - size.height());
        return QRectF(QPointF(x, y), size);
    }
    case Kind::resize:
        return resized(in);
    case Kind::create:
        return created(in);
    }
    return std::nullopt;
}

std::optional<QRectF> SelectionDrag::apply(const Input &in) const
{
    const std::optional<QRectF> rect = shape(in);
    if (!rect)
        return std::nullopt;
    const QRectF clipped = rect->intersected(QRectF(QPointF(0, 0), in.view));
    if (clipped.isEmpty())
        return std::nullopt;
    return DisplayInfo::pixelAligned(clipped, in.scale);
}

QRectF SelectionDrag::resized(const Input &in) const
{
    const QRectF &R = m_atPress;
    const int h = m_handle;
    std::optional<double> ratio = in.ratio;
    if (!ratio && in.shift)
        ratio = in.shiftRatio;
    double minX = R.left(), minY = R.top(), maxX = R.right(), maxY = R.bottom();
    if (movesLeft(h))
        minX = in.mouse.x();
    if (movesRight(h))
        maxX = in.mouse.x();
    if (movesTop(h))
        minY = in.mouse.y();
    if (movesBottom(h))
        maxY = in.mouse.y();
    if (in.alt) {
        const double cx = R.center().x(), cy = R.center().y();
        const double dx = std::max(std::abs(minX - cx), std::abs(maxX - cx));
        const double dy = std::max(std::abs(minY - cy), std::abs(maxY - cy));
        if (h != 3 && h != 7) {
            minY = cy - dy;
            maxY = cy + dy;
        }
        if (h != 1 && h != 5) {
            minX = cx - dx;
            maxX = cx + dx;
        }
    }
    QRectF rect(std::min(minX, maxX), std::min(minY, maxY), std::abs(maxX - minX), std::abs(maxY - minY));
    if (!ratio || *ratio <= 0)
        return rect;
    const double r = *ratio;
    if (h == 1 || h == 5) {
        rect.setWidth(rect.height() * r);
        rect.moveLeft(R.center().x() - rect.width() / 2);
    } else if (h == 3 || h == 7) {
        rect.setHeight(rect.width() / r);
        rect.moveTop(R.center().y() - rect.height() / 2);
    } else if (isCorner(h)) {
        if (rect.width() / r > rect.height())
            rect.setHeight(rect.width() / r);
        else
            rect.setWidth(rect.height() * r);
        // The corner opposite the dragged one stays where it was at the press.
        if (h == 0 || h == 6)
            rect.moveLeft(R.right() - rect.width());
        if (h == 0 || h == 2)
            rect.moveTop(R.bottom() - rect.height());
    }
    return rect;
}

QRectF SelectionDrag::created(const Input &in) const
{
    std::optional<double> ratio = in.ratio;
    if (!ratio && in.shift)
        ratio = in.shiftRatio.value_or(1.0);
    double dx = in.mouse.x() - m_start.x();
    double dy = in.mouse.y() - m_start.y();
    if (ratio && *ratio > 0) {
        const double r = *ratio;
        if (std::abs(dy) < std::abs(dx) / r)
            dy = withSign(std::abs(dx) / r, dy);
        else
            dx = withSign(std::abs(dy) * r, dx);
    }
    if (in.alt)
        return QRectF(m_start.x() - std::abs(dx), m_start.y() - std::abs(dy), 2 * std::abs(dx),
                      2 * std::abs(dy));
    return QRectF(std::min(m_start.x() + dx, m_start.x()), std::min(m_start.y() + dy, m_start.y()),
                  std::abs(dx), std::abs(dy));
}

QRectF SelectionDrag::nudged(const QRectF &selection, QPointF step, QSizeF view)
{
    const double x = std::min(std::max(selection.x() + step.x(), 0.0), view.width() - selection.width());
    const double y = std::min(std::max(selection.y() + step.y(), 0.0), view.height() - selection.height());
    return QRectF(QPointF(x, y), selection.size());
}

} // namespace quillo
