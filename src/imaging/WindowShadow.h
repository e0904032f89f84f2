// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <optional>

namespace quillo {

// The drop shadow that X11 windows do not have, drawn by us so that window captures look alike on
// every desktop: a soft black copy of the window's shape, deeper below the window than above it.
class WindowShadow
{
public:
    WindowShadow() = delete;

    // Room around the window for the shadow, in points on each side, before trimming.
    static constexpr double margin = 160;
    static constexpr double sigma = 12; // points
    static constexpr double drop = 10;  // points, downward
    static constexpr double opacity = 0.45;

    // The window image (ARGB, scale pixels per point) on a transparent canvas margin x scale wider on
    // every side, with its shadow beneath. None when the canvas cannot be made.
    static std::optional<QImage> apply(const QImage &window, double scale);
};

} // namespace quillo
