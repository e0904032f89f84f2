// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

extern "C" {
#include <libavutil/frame.h>
}

#include <QImage>

#include <memory>

namespace quillo::test {

struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

// A 4:2:0 frame holding a picture (BT.601, limited range, as the encoders take it), and back.
Frame frameOf(const QImage &picture);
QImage pictureOf(const AVFrame *frame);

} // namespace quillo::test
