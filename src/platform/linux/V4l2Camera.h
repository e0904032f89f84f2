// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CameraSource.h"
#include "platform/linux/CameraDevice.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace quillo {

// A camera's frames read from its device on a thread of their own and decoded to RGB as each arrives; only
// the newest frame is kept.
class V4l2Camera final : public CameraSource
{
    Q_OBJECT

public:
    explicit V4l2Camera(std::unique_ptr<CameraDevice> device);
    ~V4l2Camera() override;

    QString start() override;
    void stop() override;
    QImage latest() const override;

private:
    void run();

    std::unique_ptr<CameraDevice> m_device;
    V4l2FrameFormat m_format;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    QImage m_latest;
};

class V4l2CameraBackend final : public CameraSourceBackend
{
public:
    QString unavailableReason() const override;
    std::unique_ptr<CameraSource> open() override;
};

} // namespace quillo
