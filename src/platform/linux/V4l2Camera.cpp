// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/V4l2Camera.h"

#include "platform/linux/V4l2Device.h"

#include <QCoreApplication>

#include <pthread.h>

namespace quillo {

namespace {

// Short enough that a stop is never kept waiting.
constexpr int waitMilliseconds = 100;

} // namespace

V4l2Camera::V4l2Camera(std::unique_ptr<CameraDevice> device) : m_device(std::move(device)) {}

V4l2Camera::~V4l2Camera()
{
    stop();
}

QString V4l2Camera::start()
{
    if (m_thread.joinable())
        return {};
    if (const QString problem = m_device->open(); !problem.isEmpty()) {
        m_device->close();
        return problem;
    }
    m_format = m_device->format();
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    return {};
}

void V4l2Camera::run()
{
    pthread_setname_np(pthread_self(), "quillo.camera");
    while (!m_stopping.load()) {
        QImage frame;
        const auto read = m_device->read(waitMilliseconds, [&](const uchar *data, size_t length) {
            frame = decodeV4l2Frame(data, length, m_format);
        });
        if (read == CameraDevice::Read::lost) {
            emit failed(QCoreApplication::translate("quillo::V4l2Camera", "The camera was disconnected."));
            return;
        }
        if (!frame.isNull()) {
            std::lock_guard lock(m_mutex);
            m_latest = std::move(frame);
        }
    }
}

void V4l2Camera::stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    m_device->close();
}

QImage V4l2Camera::latest() const
{
    std::lock_guard lock(m_mutex);
    return m_latest;
}

QString V4l2CameraBackend::unavailableReason() const
{
    return V4l2Device::firstDevice(QStringLiteral("/dev")).isEmpty()
               ? QCoreApplication::translate("quillo::V4l2Camera", "No camera found")
               : QString();
}

std::unique_ptr<CameraSource> V4l2CameraBackend::open()
{
    return std::make_unique<V4l2Camera>(std::make_unique<V4l2Device>());
}

} // namespace quillo
