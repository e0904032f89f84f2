// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/I420Region.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>

namespace quillo {

namespace {

struct Planes
{
    uint8_t *y;
    uint8_t *u;
    uint8_t *v;
};

Planes planesAt(const AVFrame *frame, const QPoint &at)
{
    return {frame->data[0] + std::ptrdiff_t(at.y()) * frame->linesize[0] + at.x(),
            frame->data[1] + std::ptrdiff_t(at.y() / 2) * frame->linesize[1] + at.x() / 2,
            frame->data[2] + std::ptrdiff_t(at.y() / 2) * frame->linesize[2] + at.x() / 2};
}

} // namespace

QRect I420Region::aligned(const QRect &rect, const QSize &frame)
{
    const QRect clipped = rect.intersected(QRect(QPoint(), frame));
    if (clipped.isEmpty())
        return {};
    const int left = clipped.left() & ~1;
    const int top = clipped.top() & ~1;
    const int right = std::min(clipped.x() + clipped.width() + 1, frame.width()) & ~1;
    const int bottom = std::min(clipped.y() + clipped.height() + 1, frame.height()) & ~1;
    // An odd frame keeps its last column or row.
    const int width = (clipped.x() + clipped.width() == frame.width() ? frame.width() : right) - left;
    const int height = (clipped.y() + clipped.height() == frame.height() ? frame.height() : bottom) - top;
    return {left, top, width, height};
}

QImage I420Region::toImage(const AVFrame *frame, const QRect &rect, QImage &buffer)
{
    if (rect.isEmpty())
        return {};
    if (buffer.width() < frame->width || buffer.height() < frame->height ||
        buffer.format() != QImage::Format_RGB32)
        buffer = QImage(frame->width, frame->height, QImage::Format_RGB32);
    if (buffer.isNull())
        return {};
    QImage image(buffer.bits(), rect.width(), rect.height(), buffer.bytesPerLine(), QImage::Format_RGB32);
    const Planes from = planesAt(frame, rect.topLeft());
    if (libyuv::I420ToARGB(from.y, frame->linesize[0], from.u, frame->linesize[1], from.v, frame->linesize[2],
                           image.bits(), int(image.bytesPerLine()), rect.width(), rect.height()) != 0)
        return {};
    return image;
}

void I420Region::write(const QImage &image, const QPoint &at, AVFrame *frame)
{
    const Planes to = planesAt(frame, at);
    libyuv::ARGBToI420(image.constBits(), int(image.bytesPerLine()), to.y, frame->linesize[0], to.u,
                       frame->linesize[1], to.v, frame->linesize[2], image.width(), image.height());
}

} // namespace quillo
