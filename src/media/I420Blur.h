// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

struct AVFrame;

namespace quillo {

// A Gaussian blur (three box passes each way, as FastBlur makes it) of a rectangle of an 8-bit 4:2:0 frame,
// in its planes: the picture's colours are a linear function of the levels, so blurring the levels blurs
// the picture, at a quarter of the samples of a 32-bit picture and with no conversion either way. Pixels
// past the rectangle's edges count as its edge pixels. Reuses its buffers from call to call.
class I420Blur
{
public:
    // rect: widened to even edges as I420Region::aligned does; sigma in pixels of the frame.
    void blur(AVFrame *frame, const QRect &rect, double sigma);

private:
    void blurPlane(std::uint8_t *plane, int stride, int width, int height, double sigma);

    std::vector<std::uint8_t> m_rows, m_other, m_line;
    std::vector<std::uint32_t> m_sums;
};

} // namespace quillo
