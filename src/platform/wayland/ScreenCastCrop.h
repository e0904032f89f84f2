// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>

namespace quillo {

// The recorded region cut out of a screencast buffer of the whole display, in one pass.
class ScreenCastCrop
{
public:
    // Byte order of a buffer's 32-bit pixels: BGRx/BGRA, or RGBx/RGBA.
    enum class Order { bgr, rgb };

    ScreenCastCrop() = delete;

    // The region (display pixels) in a buffer of the given size, clipped to it; none when the buffer is not
    // the display's size (the display changed mode or scale) or nothing of the region is in it.
    static std::optional<QRect> region(const QRect &regionPixels, const QSize &displayPixels,
                                       const QSize &buffer);
    // Copies crop of the buffer (stride bytes a row) into frame, which has the crop's size and
    // Format_RGB32; the padding byte becomes opaque.
    static void copy(const uchar *buffer, int stride, const QRect &crop, Order order, QImage &frame);
};

} // namespace quillo
