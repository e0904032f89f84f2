// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CameraSource.h"

#include <QSize>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace quillo {

// The first video capture device of the system (/dev/video0 and on), read through V4L2's memory-mapped
// buffers on a thread of its own: at most 1280 x 720, as Motion-JPEG or else YUYV, decoded to RGB as each
// frame arrives; only the newest frame is kept.
class V4l2Camera final : public CameraSource
{
    Q_OBJECT

public:
    static constexpr QSize largest{1280, 720};

    explicit V4l2Camera(QString devicesFolder = QStringLiteral("/dev"));
    ~V4l2Camera() override;

    QString start() override;
    void stop() override;
    QImage latest() const override;

    // The first capture device under folder ("video0" before "video1"); empty when there is none.
    static QString firstDevice(const QString &folder);
    // One captured frame as an image: fourcc V4L2_PIX_FMT_MJPEG or V4L2_PIX_FMT_YUYV of size; null when
    // the data is short or broken.
    static QImage decode(const uchar *data, size_t length, quint32 fourcc, QSize size);

private:
    struct Buffer
    {
        void *start = nullptr;
        size_t length = 0;
    };
    QString open(const QString &device);
    void run();
    void close();

    QString m_folder;
    int m_fd = -1;
    quint32 m_fourcc = 0;
    QSize m_size;
    std::vector<Buffer> m_buffers;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    QImage m_latest;
};

class V4l2CameraBackend final : public CameraSourceBackend
{
public:
    QString unavailableReason() const override;
    std::unique_ptr<CameraSource> open() override { return std::make_unique<V4l2Camera>(); }
};

} // namespace quillo
