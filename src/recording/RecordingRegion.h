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

    // The rectangle snapped to the display's pixel grid with both sides cut to an even number of pixels;
    // none when a side ends up under minimumSide points (such a start is refused silently).
    static std::optional<QRectF> snapped(const QRectF &rect, double scale);
    // The movie's size in pixels (halves rounded away from zero).
    static QSize outputSize(const QRectF &rect, double scale);
    // The region in the display's own pixels.
    static QRect displayPixels(const QRectF &rect, double scale);
};

} // namespace quillo
