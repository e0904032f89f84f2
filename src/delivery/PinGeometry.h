// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quillo {

// Where a pin opens and how it zooms, in points of Qt's global space (y down). Pure functions.
class PinGeometry
{
public:
    PinGeometry() = delete;

    static constexpr double minimumWidth = 120;

    // The opening frame of a picture of pointSize on a visible area: shrunk to fit 80 % of it (never
    // enlarged), centred on where it was taken (or on the area), then kept inside the area.
    static QRectF opening(QSizeF pointSize, const std::optional<QRectF> &screenRect, const QRectF &visible);

    // r moved inside b; a rectangle larger than b is aligned with b's left and bottom edges.
    static QRectF clamp(const QRectF &r, const QRectF &b);

    // The width after zooming by factor from width, for a picture pointWidth wide: at least 120 pt, at
    // most max(4 x pointWidth, 520) pt, and never against the zoom's direction.
    static double zoomedWidth(double width, double pointWidth, double factor);

    // frame zoomed to newWidth about anchor, keeping the picture's proportions and the point under anchor.
    static QRectF zoomed(const QRectF &frame, QSizeF pointSize, double newWidth, const QPointF &anchor);
};

} // namespace quillo
