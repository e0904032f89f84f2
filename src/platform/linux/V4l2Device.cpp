// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/V4l2Device.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace quillo {

namespace {

constexpr int bufferCount = 3;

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
    return QCoreApplication::translate("quillo::V4l2Device", "No camera found");
}

// Never blocks: a path that is a pipe or a slow file must not hold the caller.
int openDevice(const QString &path)
{
    return path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

bool capturesVideo(int fd)
{
    v4l2_capability capability{};
    if (xioctl(fd, VIDIOC_QUERYCAP, &capability) != 0)
        return false;
    const quint32 caps =
        capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps : capability.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

v4l2_buffer emptyBuffer()
{
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    return buffer;
}

} // namespace

V4l2Device::V4l2Device(QString devicesFolder) : m_folder(std::move(devicesFolder)) {}

V4l2Device::~V4l2Device()
{
    close();
}

QString V4l2Device::problemOf(Step step, int code)
{
    if (code == EBUSY || step == Step::stream)
        return QCoreApplication::translate("quillo::V4l2Device", "The camera is in use by another program.");
    if (step == Step::format)
        return QCoreApplication::translate("quillo::V4l2Device",
                                           "The camera's picture format is not supported.");
    return noCamera();
}

QString V4l2Device::firstDevice(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.mid(5).toInt() < b.mid(5).toInt(); });
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        const int fd = openDevice(path);
        const bool captures = fd >= 0 && capturesVideo(fd);
        if (fd >= 0)
            ::close(fd);
        if (captures)
            return path;
    }
    return {};
}

QString V4l2Device::open()
{
    return openAt(firstDevice(m_folder));
}

QString V4l2Device::openAt(const QString &path)
{
    close();
    m_fd = openDevice(path);
    if (m_fd < 0 || !capturesVideo(m_fd)) {
        close();
        return noCamera();
    }
    QString problem = chooseFormat();
    if (problem.isEmpty())
        problem = mapBuffers();
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (problem.isEmpty() && xioctl(m_fd, VIDIOC_STREAMON, &type) != 0)
        problem = problemOf(Step::stream, errno);
    if (!problem.isEmpty())
        close();
    return problem;
}

// Motion-JPEG where the camera offers it (less to move over USB at 720p), else YUYV.
QString V4l2Device::chooseFormat()
{
    for (const quint32 fourcc : {quint32(V4L2_PIX_FMT_MJPEG), quint32(V4L2_PIX_FMT_YUYV)}) {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = largest.width();
        format.fmt.pix.height = largest.height();
        format.fmt.pix.pixelformat = fourcc;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        if (xioctl(m_fd, VIDIOC_S_FMT, &format) != 0) {
            // Busy with another program: no other format helps.
            if (errno == EBUSY)
                return problemOf(Step::format, EBUSY);
            continue;
        }
        if (format.fmt.pix.pixelformat == fourcc) {
            m_format = {fourcc, QSize(int(format.fmt.pix.width), int(format.fmt.pix.height)),
                        int(format.fmt.pix.bytesperline)};
            return {};
        }
    }
    return problemOf(Step::format, 0);
}

QString V4l2Device::mapBuffers()
{
    v4l2_requestbuffers request{};
    request.count = bufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(m_fd, VIDIOC_REQBUFS, &request) != 0)
        return problemOf(Step::buffers, errno);
    if (request.count == 0)
        return problemOf(Step::buffers, 0);
    for (quint32 i = 0; i < request.count; ++i) {
        v4l2_buffer buffer = emptyBuffer();
        buffer.index = i;
        if (xioctl(m_fd, VIDIOC_QUERYBUF, &buffer) != 0)
            return problemOf(Step::buffers, errno);
        void *start =
            ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, buffer.m.offset);
        if (start == MAP_FAILED)
            return problemOf(Step::buffers, errno);
        m_buffers.push_back({start, buffer.length});
        if (xioctl(m_fd, VIDIOC_QBUF, &buffer) != 0)
            return problemOf(Step::buffers, errno);
    }
    return {};
}

CameraDevice::Read V4l2Device::read(int waitMs, const FrameUse &use)
{
    if (m_fd < 0)
        return Read::lost;
    pollfd wait{m_fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, waitMs);
    if (ready < 0 && errno == EINTR)
        return Read::nothing;
    if (ready < 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL)))
        return Read::lost;
    if (ready == 0)
        return Read::nothing;
    v4l2_buffer buffer = emptyBuffer();
    if (xioctl(m_fd, VIDIOC_DQBUF, &buffer) != 0)
        return errno == EAGAIN ? Read::nothing : Read::lost;
    const bool whole = buffer.index < m_buffers.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR) &&
                       buffer.bytesused <= m_buffers[buffer.index].length;
    if (whole)
        use(static_cast<const uchar *>(m_buffers[buffer.index].start), buffer.bytesused);
    if (xioctl(m_fd, VIDIOC_QBUF, &buffer) != 0)
        return Read::lost;
    return whole ? Read::frame : Read::nothing;
}

void V4l2Device::close()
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

} // namespace quillo
