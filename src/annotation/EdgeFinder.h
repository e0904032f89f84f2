// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/ImageOps.h"

#include <QImage>
#include <QLineF>

#include <optional>
#include <utility>

namespace quillo {

// The measure tool's edge guides: how far the uniform area around a point reaches left, right, up and
// down. Converts an image to a bitmap once and keeps it until another image is asked about; each query
// then scans one row and one column. Main thread only.
class EdgeFinder
{
public:
    // A neighbour belongs to the area while |dR| + |dG| + |dB| + |dA| against the start pixel stays at
    // or below this (premultiplied bytes).
    static constexpr int tolerance = 48;

    // The horizontal and the vertical segment through the centre of the pixel under point, each from
    // edge to edge of its area, in points; none off the image or without a bitmap. point in points,
    // scale the image's pixels per point.
    std::optional<std::pair<QLineF, QLineF>> edges(const QImage &image, QPointF point, double scale);

private:
    qint64 m_imageKey = 0;
    std::optional<ImageOps::Bitmap> m_bitmap;
};

} // namespace quillo
