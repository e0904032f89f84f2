// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/V4l2Camera.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace quillo {

namespace {

constexpr int bufferCount = 3;
constexpr int pollMilliseconds = 100;

int xioctl(int fd, unsigned long request, void *argument)
{
    int result = 0;
    do
        result = ::ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

QString noCamera()
{
    return QCoreApplication::translate("quillo::V4l2Camera", "No camera found");
}

QString cameraLost()
{
    return QCoreApplication::translate("quillo::V4l2Camera", "The camera was disconnected.");
}

bool capturesVideo(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_capability capability{};
    const bool captures =
        xioctl(fd, VIDIOC_QUERYCAP, &capability) == 0 &&
        ((capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps : capability.capabilities) &
         V4L2_CAP_VIDEO_CAPTURE) &&
        (capability.capabilities & V4L2_CAP_STREAMING);
    ::close(fd);
    return captures;
}

uchar clamped(int value)
{
    return uchar(std::clamp(value, 0, 255));
}

} // namespace

V4l2Camera::V4l2Camera(QString devicesFolder) : m_folder(std::move(devicesFolder)) {}

V4l2Camera::~V4l2Camera()
{
    stop();
}

QString V4l2Camera::firstDevice(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.mid(5).toInt() < b.mid(5).toInt(); });
    for (const QString &name : names)
        if (capturesVideo(QDir(folder).filePath(name)))
            return QDir(folder).filePath(name);
    return {};
}

QString V4l2Camera::start()
{
    if (m_thread.joinable())
        return {};
    const QString device = firstDevice(m_folder);
    if (device.isEmpty())
        return noCamera();
    if (const QString problem = open(device); !problem.isEmpty()) {
        close();
        return problem;
    }
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
    return {};
}

// Motion-JPEG where the camera offers it (less to move over USB at 720p), else YUYV.
QString V4l2Camera::open(const QString &device)
{
    m_fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return noCamera();
    v4l2_format format{};
    for (const quint32 fourcc : {quint32(V4L2_PIX_FMT_MJPEG), quint32(V4L2_PIX_FMT_YUYV)}) {
        format = {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = largest.width();
        format.fmt.pix.height = largest.height();
        format.fmt.pix.pixelformat = fourcc;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        if (xioctl(m_fd, VIDIOC_S_FMT, &format) == 0 && format.fmt.pix.pixelformat == fourcc)
            break;
        format.fmt.pix.pixelformat = 0;
    }
    if (format.fmt.pix.pixelformat == 0)
        return QCoreApplication::translate("quillo::V4l2Camera",
                                           "The camera's picture format is not supported.");
    m_fourcc = format.fmt.pix.pixelformat;
    m_size = QSize(int(format.fmt.pix.width), int(format.fmt.pix.height));
    v4l2_requestbuffers request{};
    request.count = bufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(m_fd, VIDIOC_REQBUFS, &request) != 0 || request.count == 0)
        return noCamera();
    for (quint32 i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (xioctl(m_fd, VIDIOC_QUERYBUF, &buffer) != 0)
            return noCamera();
        void *start =
            ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, buffer.m.offset);
        if (start == MAP_FAILED)
            return noCamera();
        m_buffers.push_back({start, buffer.length});
        if (xioctl(m_fd, VIDIOC_QBUF, &buffer) != 0)
            return noCamera();
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(m_fd, VIDIOC_STREAMON, &type) != 0)
        return QCoreApplication::translate("quillo::V4l2Camera", "The camera is in use by another program.");
    return {};
}

void V4l2Camera::run()
{
    pthread_setname_np(pthread_self(), "quillo.camera");
    while (!m_stopping.load()) {
        pollfd wait{m_fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, pollMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            emit failed(cameraLost());
            return;
        }
        if (ready == 0)
            continue;
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (xioctl(m_fd, VIDIOC_DQBUF, &buffer) != 0) {
            if (errno == EAGAIN)
                continue;
            emit failed(cameraLost());
            return;
        }
        QImage frame;
        if (buffer.index < m_buffers.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR))
            frame = decode(static_cast<const uchar *>(m_buffers[buffer.index].start), buffer.bytesused,
                           m_fourcc, m_size);
        if (xioctl(m_fd, VIDIOC_QBUF, &buffer) != 0) {
            emit failed(cameraLost());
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
    close();
}

void V4l2Camera::close()
{
    if (m_fd >= 0) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        xioctl(m_fd, VIDIOC_STREAMOFF, &type);
    }
    for (const Buffer &buffer : m_buffers)
        ::munmap(buffer.start, buffer.length);
    m_buffers.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QImage V4l2Camera::latest() const
{
    std::lock_guard lock(m_mutex);
    return m_latest;
}

QImage V4l2Camera::decode(const uchar *data, size_t length, quint32 fourcc, QSize size)
{
    if (!data || size.isEmpty())
        return {};
    if (fourcc == V4L2_PIX_FMT_MJPEG) {
        QImage image;
        if (!image.loadFromData(data, int(length), "JPEG"))
            return {};
        return image.convertToFormat(QImage::Format_RGB32);
    }
    if (fourcc != V4L2_PIX_FMT_YUYV || length < size_t(size.width()) * size_t(size.height()) * 2)
        return {};
    // BT.601, limited range, two pixels per four bytes (Y0 U Y1 V).
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const uchar *in = data + size_t(y) * size_t(size.width()) * 2;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x + 1 < size.width(); x += 2, in += 4) {
            const int u = in[1] - 128, v = in[3] - 128;
            for (int i = 0; i < 2; ++i) {
                const int c = 298 * (in[i * 2] - 16);
                out[x + i] =
                    qRgb(clamped((c + 409 * v + 128) >> 8), clamped((c - 100 * u - 208 * v + 128) >> 8),
                         clamped((c + 516 * u + 128) >> 8));
            }
        }
    }
    return image;
}

QString V4l2CameraBackend::unavailableReason() const
{
    return V4l2Camera::firstDevice(QStringLiteral("/dev")).isEmpty() ? noCamera() : QString();
}

} // namespace quillo
