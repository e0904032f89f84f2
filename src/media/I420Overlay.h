// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

struct AVFrame;

namespace quillo {

// A still, premultiplied picture laid over 8-bit 4:2:0 frames (BT.601, limited range) without converting
// them to colour: drawing over a picture is linear, so the overlay's own colours, turned into the frame's
// planes once, are added to the frame scaled by what the overlay leaves of it. A dimming layer over the
// whole frame then costs one pass over the planes, not two conversions and a paint.
class I420Overlay
{
public:
    // image: premultiplied ARGB; origin: its top left in a frame of frameSize.
    I420Overlay(const QImage &image, const QPoint &origin, const QSize &frameSize);

    // As drawing the image over the frame's picture at origin would, to within a level or two.
    void drawOver(AVFrame *frame) const;

private:
    // Two rows of the overlay and their chroma row. A band the same as the one above is kept once, so a
    // dimming layer over a 4K frame holds a few bands, not 35 MB.
    struct Band
    {
        // The premultiplied colours in the frame's planes, less each plane's zero scaled by what is left.
        std::vector<std::int16_t> y, u, v;
        std::vector<std::uint8_t> left;       // 255 - alpha: how much of the frame shows, per pixel
        std::vector<std::uint8_t> chromaLeft; // the same per chroma sample, the mean of its pixels
        bool operator==(const Band &) const = default;
    };
    Band bandAt(const QImage &canvas, int top) const;

    QRect m_rect; // in the frame, even edges
    std::vector<Band> m_bands;
    std::vector<std::size_t> m_bandOf; // for each pair of rows from the top, its band
};

} // namespace quillo
