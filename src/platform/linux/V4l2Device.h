// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/CameraDevice.h"

#include <vector>

namespace quillo {

// The first video capture device of the system (/dev/video0 and on) through V4L2's ioctls and memory-mapped
// buffers: at most 1280 x 720, as Motion-JPEG or else YUYV.
class V4l2Device final : public CameraDevice
{
public:
    static constexpr QSize largest{1280, 720};

    explicit V4l2Device(QString devicesFolder = QStringLiteral("/dev"));
    ~V4l2Device() override;
    V4l2Device(const V4l2Device &) = delete;
    V4l2Device &operator=(const V4l2Device &) = delete;

    // The steps of opening a camera, each of which the device may refuse.
    enum class Step { format, buffers, stream };
    // The user's words for a step the device refused with errno code: a camera another program streams
    // from refuses its format, buffers and stream with EBUSY.
    static QString problemOf(Step step, int code);

    // The first capture device under folder ("video0" before "video1"); empty when there is none.
    static QString firstDevice(const QString &folder);

    QString open() override;
    // Opens the device at path (anything else is refused as no camera).
    QString openAt(const QString &path);
    V4l2FrameFormat format() const override { return m_format; }
    Read read(int waitMs, const FrameUse &use) override;
    void close() override;

private:
    struct Buffer
    {
        void *start = nullptr;
        size_t length = 0;
    };
    QString chooseFormat();
    QString mapBuffers();

    QString m_folder;
    int m_fd = -1;
    V4l2FrameFormat m_format;
    std::vector<Buffer> m_buffers;
};

} // namespace quillo
