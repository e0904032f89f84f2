// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"

namespace quillo {

// The sizes that an annotation's size class (S, M, L) selects, all in points.
struct StrokeMetrics
{
    double width;
    double counterRadius;
    double textFontSize;
    double minimumHitTolerance;
    double lensOutlineWidth;
    double measureFontSize;
    // Length a measure line needs beyond its label to carry the label on the line.
    double measureLabelReserve;
    double measureLineWidth;
    double measureTickHalfLength;

    static StrokeMetrics of(StrokeSize size);
};

} // namespace quillo
