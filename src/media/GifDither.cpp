// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifDither.h"
#include "media/GifNearestColour.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillo {

namespace {

// Errors are carried in 1/256 of a level, applied in 1/16.
using Carry = std::array<int, 3>;

// Share of the carried error applied, in 1/256: half-strength dithering, as light as the GIFs made with
// libimagequant at its level 0.5 (which it applies as 0.75 x 15/16).
constexpr int strength = 180;
// An applied error below this (squared, in 1/256 of a level squared: about 1.4 levels) is dropped, so flat
// areas keep one index and compress well.
constexpr int quietError = 2 * 256;
// An error this large (a colour far from every entry) is spread at three quarters, so it does not speckle
// its neighbours (squared, in 1/256 of a level squared: 64 levels).
constexpr int loudError = 64 * 64 * 256;
// A shown colour this much farther than the palette's nearest (squared, in 1/256 of a level squared: about
// 1.4 levels a channel) is still kept: rewriting it would gain less than it costs in bytes.
constexpr int keepSlack = 6 * 256;

struct Row
{
    const std::uint8_t *pixels;
    std::uint8_t *indices;
    std::uint8_t *shown; // or null
    int width;
    bool forward;
};

int squared(const Carry &error)
{
    return error[0] * error[0] + error[1] * error[1] + error[2] * error[2];
}

void spread(Carry &to, const Carry &error, int weight)
{
    to[0] += error[0] * weight;
    to[1] += error[1] * weight;
    to[2] += error[2] * weight;
}

void remapRow(const Row &row, GifNearestColour &palette, std::uint8_t transparent,
              std::vector<Carry> &carried, std::vector<Carry> &next)
{
    std::fill(next.begin(), next.end(), Carry{});
    const int step = row.forward ? 1 : -1;
    for (int i = 0; i < row.width; ++i) {
        const int x = row.forward ? i : row.width - 1 - i;
        const std::uint8_t *px = row.pixels + std::size_t(x) * 4;
        const Carry &in = carried[std::size_t(x + 1)];
        int r = px[0] * 16, g = px[1] * 16, b = px[2] * 16; // in 1/16 of a level
        const int ar = (in[0] * strength) >> 12, ag = (in[1] * strength) >> 12, ab = (in[2] * strength) >> 12;
        if (ar * ar + ag * ag + ab * ab >= quietError) {
            r = std::clamp(r + ar, 0, 255 * 16);
            g = std::clamp(g + ag, 0, 255 * 16);
            b = std::clamp(b + ab, 0, 255 * 16);
        }
        const std::uint8_t index = palette.nearest(std::uint8_t((r + 8) >> 4), std::uint8_t((g + 8) >> 4),
                                                   std::uint8_t((b + 8) >> 4));
        row.indices[x] = index;
        const auto &colour = palette.colour(index);
        Carry error{r - colour[0] * 16, g - colour[1] * 16, b - colour[2] * 16};
        if (row.shown) {
            std::uint8_t *shown = row.shown + std::size_t(x) * 4;
            const Carry kept{r - shown[0] * 16, g - shown[1] * 16, b - shown[2] * 16};
            if (squared(kept) <= squared(error) + keepSlack) {
                row.indices[x] = transparent;
                error = kept;
            } else {
                shown[0] = colour[0];
                shown[1] = colour[1];
                shown[2] = colour[2];
            }
        }
        if (error[0] == 0 && error[1] == 0 && error[2] == 0)
            continue;
        if (squared(error) > loudError)
            error = {error[0] * 3 / 4, error[1] * 3 / 4, error[2] * 3 / 4};
        spread(carried[std::size_t(x + 1 + step)], error, 7);
        spread(next[std::size_t(x + 1 - step)], error, 3);
        spread(next[std::size_t(x + 1)], error, 5);
        spread(next[std::size_t(x + 1 + step)], error, 1);
    }
}

} // namespace

void GifDither::remap(const QImage &image, const QRect &area, GifNearestColour &palette,
                      std::uint8_t *indices, const Shown &shown)
{
    const int width = area.width();
    // One column of slack either side, so the edges need no test.
    std::vector<Carry> carried(std::size_t(width) + 2), next(std::size_t(width) + 2);
    for (int y = 0; y < area.height(); ++y) {
        const Row row{image.constScanLine(area.top() + y) + std::size_t(area.left()) * 4,
                      indices + std::size_t(y) * std::size_t(width),
                      shown.pixels ? shown.pixels + y * shown.stride : nullptr, width, y % 2 == 0};
        remapRow(row, palette, shown.transparent, carried, next);
        std::swap(carried, next);
    }
}

} // namespace quillo
