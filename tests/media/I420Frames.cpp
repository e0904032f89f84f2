// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/I420Frames.h"

#include "media/I420Region.h"

namespace quillo::test {

Frame frameOf(const QImage &picture)
{
    Frame frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = picture.width();
    frame->height = picture.height();
    if (av_frame_get_buffer(frame.get(), 0) != 0)
        return nullptr;
    I420Region::write(picture.convertToFormat(QImage::Format_RGB32), QPoint(), frame.get());
    return frame;
}

QImage pictureOf(const AVFrame *frame)
{
    QImage buffer;
    return I420Region::toImage(frame, QRect(0, 0, frame->width, frame->height), buffer).copy();
}

} // namespace quillo::test
