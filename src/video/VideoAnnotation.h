// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

namespace quillo {

// One annotation of a movie, shown during a span of movie time. Its geometry is in stage points (origin at
// the top left of the movie picture); its identity is the shape's id.
struct VideoAnnotation
{
    Annotation shape;
    double start = 0; // seconds
    double end = 0;   // seconds

    // A shape is shown from 5 ms before its start (a frame's time may round just below it) up to, not
    // including, its end.
    static constexpr double startAllowance = 0.005;
    bool isVisible(double time) const { return isVisible(start, end, time); }
    static bool isVisible(double start, double end, double time)
    {
        return start - startAllowance <= time && time < end;
    }

    bool operator==(const VideoAnnotation &other) const = default;
};

} // namespace quillo
