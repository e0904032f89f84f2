// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <array>
#include <functional>

namespace quillo {

// An approximate Gaussian blur by three box passes in each direction: its cost does not grow with
// the radius, unlike a true kernel, and three passes stay within a few percent of the Gaussian.
class FastBlur
{
public:
    FastBlur() = delete;

    enum class Edges {
        transparent, // pixels beyond the image count as transparent (shadows fade out)
        clamp        // the edge pixels extend outward without limit (backdrops do not darken)
    };

    // Answers an ARGB32_Premultiplied image (Alpha8 stays Alpha8) of the same size; the input itself
    // for a sigma below 0.5 or a null image.
    static QImage gaussian(const QImage &image, double sigma, Edges edges);
    // Calls work(part) once for every part in [0, count), on any threads, and returns when all have returned.
    using Runner = std::function<void(int count, const std::function<void(int part)> &work)>;
    // The same pixels, each direction of each pass split into parts handed to run (parts may run at once).
    static QImage gaussian(const QImage &image, double sigma, Edges edges, int parts, const Runner &run);
    // The widths of the three boxes whose succession approximates a Gaussian of sigma.
    static std::array<int, 3> boxWidths(double sigma);
};

} // namespace quillo
