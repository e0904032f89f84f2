// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/VideoTrackEncoder.h"

#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
}

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>

namespace quillo {

void VideoTrackEncoder::convertToI420(const QImage &bgra, AVFrame *frame)
{
    libyuv::ARGBToI420(bgra.constBits(), int(bgra.bytesPerLine()), frame->data[0], frame->linesize[0],
                       frame->data[1], frame->linesize[1], frame->data[2], frame->linesize[2], frame->width,
                       frame->height);
}

void VideoTrackEncoder::convertRows(const QImage &bgra, int firstRow, AVFrame *frame)
{
    const int rows = std::min(bgra.height(), frame->height - firstRow);
    if (rows <= 0 || firstRow % 2)
        return;
    if (bgra.depth() != 32) {
        convertRows(bgra.convertToFormat(QImage::Format_RGB32), firstRow, frame);
        return;
    }
    const std::ptrdiff_t chromaRow = firstRow / 2;
    libyuv::ARGBToI420(
        bgra.constBits(), int(bgra.bytesPerLine()), frame->data[0] + firstRow * frame->linesize[0],
        frame->linesize[0], frame->data[1] + chromaRow * frame->linesize[1], frame->linesize[1],
        frame->data[2] + chromaRow * frame->linesize[2], frame->linesize[2], frame->width, rows);
}

QImage VideoTrackEncoder::toImage(const AVFrame &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    libyuv::I420ToARGB(picture.data[0], picture.linesize[0], picture.data[1], picture.linesize[1],
                       picture.data[2], picture.linesize[2], image.bits(), int(image.bytesPerLine()),
                       image.width(), image.height());
    return image;
}

} // namespace quillo
