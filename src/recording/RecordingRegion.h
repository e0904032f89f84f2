// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>

namespace quillo {

// The region a recording covers, in points from the display's top-left corner.
class RecordingRegion
{
public:
    static constexpr double minimumSide = 16;

    // The area with each edge that lies within one pixel of the display's edge moved onto it: a drag to the
    // display's last pixel (where the pointer stops) reaches the edge, so a drag from corner to corner
    // records the whole display. displaySize in points.
    static QRectF reachingEdges(const QRectF &area, QSizeF displaySize, double scale);

    // The rectangle snapped to the display's pixel grid with both sides cut to an even number of pixels;
    // none when a side ends up under minimumSide points (such a start is refused silently).
    static std::optional<QRectF> snapped(const QRectF &rect, double scale);
    // The movie's size in pixels (halves rounded away from zero).
    static QSize outputSize(const QRectF &rect, double scale);
    // The region in the display's own pixels.
    static QRect displayPixels(const QRectF &rect, double scale);
};

} // namespace quillo
