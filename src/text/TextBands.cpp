// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextBands.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace quillo {

namespace {

// Grey levels closer than this to the background count as background (anti-aliased shadows, gradients).
constexpr int inkContrast = 40;

bool blank(const QImage &grey, int row)
{
    return TextBands::isBlankRow(grey.constScanLine(row), grey.width());
}

// The middle of the blank gap nearest to target: the engine misreads text that touches a band's edge. A
// gap must be a few rows tall; a single quiet row can lie inside a line (the tops of its capitals).
std::optional<int> blankRowNear(const QImage &grey, int target, int reach, int low, int high)
{
    constexpr int minGap = 4;
    for (int distance = 0; distance <= reach; ++distance) {
        for (const int row : {target - distance, target + distance}) {
            if (row <= low || row >= high || !blank(grey, row))
                continue;
            int first = row;
            int last = row;
            while (first - 1 > low && blank(grey, first - 1))
                --first;
            while (last + 1 < high && blank(grey, last + 1))
                ++last;
            if (last - first + 1 >= minGap)
                return (first + last + 1) / 2;
        }
    }
    return std::nullopt;
}

} // namespace

bool TextBands::isBlankRow(const uchar *row, int width)
{
    std::array<int, 256> histogram{};
    for (int x = 0; x < width; ++x)
        ++histogram[row[x]];
    const int mode = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    int ink = 0;
    for (int value = 0; value < 256; ++value) {
        if (std::abs(value - mode) > inkContrast)
            ink += histogram[size_t(value)];
    }
    return ink <= width / 64 + 2;
}

QList<TextBands::Band> TextBands::split(const QImage &grey, int count, int minHeight)
{
    const int height = grey.height();
    const int bands = std::clamp(height / std::max(minHeight, 1), 1, std::max(count, 1));
    QList<Band> result;
    int top = 0;
    for (int k = 1; k < bands; ++k) {
        const int target = int(qint64(height) * k / bands);
        const std::optional<int> cut =
            blankRowNear(grey, target, height / (2 * bands), top + minHeight / 2, height - minHeight / 2);
        if (!cut)
            continue;
        result.append({top, *cut});
        top = *cut;
    }
    result.append({top, height});
    return result;
}

} // namespace quillo
