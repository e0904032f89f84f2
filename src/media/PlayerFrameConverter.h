// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

struct AVFrame;

namespace quillo {

// Turns the frames a player shows while playing into pictures: the full-size one and one scaled for the
// view, by libyuv's SIMD conversion (the shrinking done before the colours, on a quarter of the pixels).
// A frame on screen for a sixtieth of a second needs no more; swscale's accurate path costs several times as
// much. Pictures the caller has let go are written again instead of allocating new ones. One thread.
class PlayerFrameConverter
{
public:
    struct Pictures
    {
        QImage full; // Format_RGB32
        QImage view; // the full picture fitted into the view, proportions kept; full itself when it fits
    };
    // Nothing for a frame other than 8-bit 4:2:0 in a colour matrix libyuv has: the caller converts it.
    std::optional<Pictures> convert(const AVFrame &frame, QSize view);
    // Lets the pictures kept for reuse go (pictures others still hold stay theirs).
    void releasePictures();

private:
    static QImage take(std::vector<QImage> &pool, QSize size);
    static void keep(std::vector<QImage> &pool, const QImage &image);

    std::vector<QImage> m_fullPool;
    std::vector<QImage> m_viewPool;
    std::vector<std::uint8_t> m_shrunk;
};

} // namespace quillo
