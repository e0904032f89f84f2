// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QRectF>

#include <cmath>

namespace quillo {

// The pixels under a rectangle of points: scaled, then rounded outward to whole pixels.
inline QRect pixelsOutward(const QRectF &points, double scale)
{
    const int left = int(std::floor(points.left() * scale));
    const int top = int(std::floor(points.top() * scale));
    const int right = int(std::ceil(points.right() * scale));
    const int bottom = int(std::ceil(points.bottom() * scale));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace quillo
