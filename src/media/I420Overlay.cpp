// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/I420Overlay.h"

#include "media/I420Region.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <libyuv/convert.h>

#include <QPainter>

#include <algorithm>

namespace quillo {

namespace {

// The overlay's level plus the frame's own (about the plane's zero: 16 for luma, 128 for chroma) scaled by
// what the overlay leaves of it (255 - alpha). Branch-free, and x / 255 as (x * 257 + 32896) >> 16, so that
// the compiler can run a row in vector registers; a transparent pixel (level = zero, 255 left) comes out
// unchanged.
void blendPlane(std::uint8_t *frame, int stride, const std::uint8_t *overlay, const std::uint8_t *left,
                int width, int height, int zero)
{
    for (int y = 0; y < height; ++y) {
        std::uint8_t *__restrict row = frame + std::ptrdiff_t(y) * stride;
        const std::uint8_t *__restrict over = overlay + std::ptrdiff_t(y) * width;
        const std::uint8_t *__restrict keep = left + std::ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const int kept = ((row[x] - zero) * keep[x] * 257 + 32896) >> 16;
            row[x] = std::uint8_t(std::clamp(over[x] + kept, 0, 255));
        }
    }
}

} // namespace

I420Overlay::I420Overlay(const QImage &image, const QPoint &origin, const QSize &frameSize)
    : m_rect(I420Region::aligned(QRect(origin, image.size()), frameSize))
{
    if (m_rect.isEmpty())
        return;
    QImage canvas(m_rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) {
        m_rect = {};
        return;
    }
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(origin - m_rect.topLeft(), image);
    }
    const int width = m_rect.width();
    const int height = m_rect.height();
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    m_y.resize(std::size_t(width) * height);
    m_u.resize(std::size_t(chromaWidth) * chromaHeight);
    m_v.resize(m_u.size());
    // The premultiplied colours as an opaque picture: the overlay's levels where it hides the frame whole.
    libyuv::ARGBToI420(canvas.constBits(), int(canvas.bytesPerLine()), m_y.data(), width, m_u.data(),
                       chromaWidth, m_v.data(), chromaWidth, width, height);
    m_left.resize(m_y.size());
    m_chromaLeft.resize(m_u.size());
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < width; ++x)
            m_left[std::size_t(y) * width + x] = std::uint8_t(255 - qAlpha(row[x]));
    }
    for (int cy = 0; cy < chromaHeight; ++cy)
        for (int cx = 0; cx < chromaWidth; ++cx) {
            int sum = 0, count = 0;
            for (int y = 2 * cy; y < std::min(2 * cy + 2, height); ++y)
                for (int x = 2 * cx; x < std::min(2 * cx + 2, width); ++x, ++count)
                    sum += m_left[std::size_t(y) * width + x];
            m_chromaLeft[std::size_t(cy) * chromaWidth + cx] = std::uint8_t((sum + count / 2) / count);
        }
}

void I420Overlay::drawOver(AVFrame *frame) const
{
    if (m_rect.isEmpty())
        return;
    const int x = m_rect.x();
    const int y = m_rect.y();
    const int chromaWidth = (m_rect.width() + 1) / 2;
    const int chromaHeight = (m_rect.height() + 1) / 2;
    blendPlane(frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0] + x, frame->linesize[0], m_y.data(),
               m_left.data(), m_rect.width(), m_rect.height(), 16);
    for (int plane : {1, 2})
        blendPlane(frame->data[plane] + std::ptrdiff_t(y / 2) * frame->linesize[plane] + x / 2,
                   frame->linesize[plane], plane == 1 ? m_u.data() : m_v.data(), m_chromaLeft.data(),
                   chromaWidth, chromaHeight, 128);
}

} // namespace quillo
