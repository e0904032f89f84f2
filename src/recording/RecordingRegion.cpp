// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingRegion.h"

#include "capture/DisplayInfo.h"

#include <cmath>

namespace quillo {

namespace {

// Whole pixels, with a hair of tolerance so that 16 points at scale 1.25 (20.000000001 pixels) stay 20.
double evenPixels(double points, double scale)
{
    return std::floor(scale * points * 0.5 + 1e-9) * 2;
}

} // namespace

QRectF RecordingRegion::reachingEdges(const QRectF &area, QSizeF displaySize, double scale)
{
    if (scale <= 0)
        return area;
    const double pixel = 1 / scale + 1e-9;
    QRectF reached = area;
    if (area.left() <= pixel)
        reached.setLeft(0);
    if (area.top() <= pixel)
        reached.setTop(0);
    if (displaySize.width() - area.right() <= pixel)
        reached.setRight(displaySize.width());
    if (displaySize.height() - area.bottom() <= pixel)
        reached.setBottom(displaySize.height());
    return reached;
}

std::optional<QRectF> RecordingRegion::snapped(const QRectF &rect, double scale)
{
    if (scale <= 0)
        return std::nullopt;
    QRectF aligned = DisplayInfo::pixelAligned(rect, scale);
    aligned.setWidth(evenPixels(aligned.width(), scale) / scale);
    aligned.setHeight(evenPixels(aligned.height(), scale) / scale);
    if (aligned.width() < minimumSide || aligned.height() < minimumSide)
        return std::nullopt;
    return aligned;
}

QSize RecordingRegion::outputSize(const QRectF &rect, double scale)
{
    return QSize(int(std::round(scale * rect.width())), int(std::round(scale * rect.height())));
}

QRect RecordingRegion::displayPixels(const QRectF &rect, double scale)
{
    const QPoint origin(int(std::round(rect.x() * scale)), int(std::round(rect.y() * scale)));
    return QRect(origin, outputSize(rect, scale));
}

} // namespace quillo
