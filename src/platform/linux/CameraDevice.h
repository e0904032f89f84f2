// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/V4l2FrameDecoder.h"

#include <QString>

#include <functional>

namespace quillo {

// Where a camera's raw frames come from: the device input and output only, so what is made of a frame does
// not depend on the device.
class CameraDevice
{
public:
    enum class Read {
        frame,   // a frame was handed over
        nothing, // none within the wait, or one the device marked broken
        lost,    // the device is gone: nothing more will come
    };
    // The frame's bytes, valid only during the call.
    using FrameUse = std::function<void(const uchar *data, size_t length)>;

    virtual ~CameraDevice() = default;
    // Opens the device and starts it streaming; the reason, in the user's words, when it cannot.
    virtual QString open() = 0;
    // Once open: how the frames are laid out.
    virtual V4l2FrameFormat format() const = 0;
    // Waits up to waitMs for the next frame and hands it to use.
    virtual Read read(int waitMs, const FrameUse &use) = 0;
    // Stops streaming and lets the device go; safe to call twice, or without open.
    virtual void close() = 0;
};

} // namespace quillo
