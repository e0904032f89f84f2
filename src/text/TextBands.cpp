// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextBands.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

namespace quillo {

namespace {

// Grey levels closer than this to the background count as background (anti-aliased shadows, gradients).
constexpr int inkContrast = 40;

using Histogram = std::array<int, 256>;

void count(Histogram &histogram, const uchar *pixels, int width)
{
    for (int x = 0; x < width; ++x)
        ++histogram[pixels[x]];
}

int mostCommon(const Histogram &histogram)
{
    return int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
}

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

int TextBands::lineHeight(const QImage &grey)
{
    std::vector<int> runs;
    int run = 0;
    for (int y = 0; y <= grey.height(); ++y) {
        if (y < grey.height() && !blank(grey, y)) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (runs.empty())
        return 0;
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

namespace {

// How many rows of each column of pixels differ from the page's most common grey.
std::vector<int> inkPerColumn(const QImage &grey)
{
    Histogram histogram{};
    for (int y = 0; y < grey.height(); ++y)
        count(histogram, grey.constScanLine(y), grey.width());
    const int background = mostCommon(histogram);
    std::vector<int> ink(size_t(grey.width()), 0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ink[size_t(x)] += std::abs(row[x] - background) > inkContrast;
    }
    return ink;
}

} // namespace

bool TextBands::isBlankRow(const uchar *row, int width)
{
    Histogram histogram{};
    count(histogram, row, width);
    const int mode = mostCommon(histogram);
    int ink = 0;
    for (int value = 0; value < 256; ++value) {
        if (std::abs(value - mode) > inkContrast)
            ink += histogram[size_t(value)];
    }
    return ink <= width / 64 + 2;
}

QList<TextBands::Band> TextBands::columns(const QImage &grey)
{
    const int width = grey.width();
    const int line = lineHeight(grey);
    if (line == 0)
        return {{0, width}};
    // A rule or two across the gutter (separator lines) still leaves it a gutter.
    constexpr int ruleRows = 3;
    const int minGutter = std::max(32, 3 * line);
    const std::vector<int> ink = inkPerColumn(grey);
    QList<Band> result;
    int left = 0;
    int gutter = -1; // where the current run of blank columns started
    for (int x = 0; x < width; ++x) {
        if (ink[size_t(x)] <= ruleRows) {
            if (gutter < 0)
                gutter = x;
            continue;
        }
        if (gutter > 0 && x - gutter >= minGutter) {
            const int cut = (gutter + x) / 2;
            result.append({left, cut});
            left = cut;
        }
        gutter = -1;
    }
    result.append({left, width});
    return result;
}

QList<TextBands::Band> TextBands::split(const QImage &grey, int count, int minHeight)
{
    const int height = grey.height();
    const int bands = std::clamp(height / std::max(minHeight, 1), 1, std::max(count, 1));
    QList<Band> result;
    int top = 0;
    for (int k = 1; k < bands; ++k) {
        const int target = int(qint64(height) * k / bands);
        // Neither band beside a cut may come out thinner than minHeight: a thin band is read worse.
        const std::optional<int> cut =
            blankRowNear(grey, target, height / (2 * bands), top + minHeight, height - minHeight);
        if (!cut)
            continue;
        result.append({top, *cut});
        top = *cut;
    }
    result.append({top, height});
    return result;
}

} // namespace quillo
