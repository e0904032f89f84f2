// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/DisplayInfo.h"

#include <algorithm>
#include <cmath>

namespace quillo {

QRectF DisplayInfo::pixelAligned(const QRectF &rect, double scale)
{
    if (!(scale > 0))
        scale = 1;
    // std::round takes halves away from zero, as the grid rule wants.
    const auto snap = [scale](double value) { return std::round(value * scale) / scale; };
    const double x0 = snap(rect.left());
    const double y0 = snap(rect.top());
    const double x1 = snap(rect.right());
    const double y1 = snap(rect.bottom());
    const double onePixel = 1.0 / scale;
    return QRectF(x0, y0, std::max(x1 - x0, onePixel), std::max(y1 - y0, onePixel));
}

bool DisplayInfo::operator==(const DisplayInfo &other) const
{
    return id == other.id && frame == other.frame && scale == other.scale;
}

} // namespace quillo
