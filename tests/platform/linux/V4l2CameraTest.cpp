// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/V4l2Camera.h"
#include "platform/linux/V4l2Device.h"
#include "platform/linux/V4l2FrameDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <linux/videodev2.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// A 4 x 2 YUYV frame of one colour (Y, U, V in BT.601 limited range).
QByteArray yuyv(int y, int u, int v, QSize size = QSize(4, 2))
{
    QByteArray data;
    for (int i = 0; i < size.width() * size.height() / 2; ++i)
        data.append(char(y)).append(char(u)).append(char(y)).append(char(v));
    return data;
}

TEST(V4l2CameraTest, FramesDecodeToTheirColours)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        quint32 fourcc;
        QRgb expected; // every pixel, within 3 per channel; 0: no image
    };
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(qRgb(230, 20, 20));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "JPEG", 95);
    const Case cases[] = {
        {"YUYV white", yuyv(235, 128, 128), V4L2_PIX_FMT_YUYV, qRgb(255, 255, 255)},
        {"YUYV black", yuyv(16, 128, 128), V4L2_PIX_FMT_YUYV, qRgb(0, 0, 0)},
        {"YUYV red", yuyv(81, 90, 240), V4L2_PIX_FMT_YUYV, qRgb(255, 0, 0)},
        {"YUYV cut short", yuyv(235, 128, 128).left(10), V4L2_PIX_FMT_YUYV, 0},
        {"MJPEG red", jpeg, V4L2_PIX_FMT_MJPEG, qRgb(230, 20, 20)},
        {"MJPEG broken", jpeg.left(40), V4L2_PIX_FMT_MJPEG, 0},
        {"another format", yuyv(235, 128, 128), V4L2_PIX_FMT_NV12, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool isJpeg = c.fourcc == V4L2_PIX_FMT_MJPEG;
        const QImage image =
            decodeV4l2Frame(reinterpret_cast<const uchar *>(c.data.constData()), size_t(c.data.size()),
                            {c.fourcc, isJpeg ? QSize(16, 16) : QSize(4, 2), 8});
        if (c.expected == 0) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_FALSE(image.isNull());
        const QRgb pixel = image.pixel(1, 1);
        EXPECT_NEAR(qRed(pixel), qRed(c.expected), 3);
        EXPECT_NEAR(qGreen(pixel), qGreen(c.expected), 3);
        EXPECT_NEAR(qBlue(pixel), qBlue(c.expected), 3);
    }
}

// No capture device (none at all, or files named like one that are not): the start says "No camera found".
TEST(V4l2CameraTest, WithoutACaptureDeviceTheStartSaysNoCameraFound)
{
    QTemporaryDir dir;
    EXPECT_EQ(V4l2Device::firstDevice(dir.path()), QString());
    QFile fake(dir.filePath(QStringLiteral("video0")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.close();
    EXPECT_EQ(V4l2Device::firstDevice(dir.path()), QString());
    V4l2Camera camera(std::make_unique<V4l2Device>(dir.path()));
    EXPECT_EQ(camera.start(), QStringLiteral("No camera found"));
    EXPECT_TRUE(camera.latest().isNull());
    camera.stop();
}

// Opening what is not a capture device is refused as no camera, at once: nothing is asked of it as of a
// camera, and a pipe with no writer does not hold the caller.
TEST(V4l2CameraTest, OpeningWhatIsNotACameraIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("video0"));
    QFile regular(file);
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.write(QByteArray(4096, 'x'));
    regular.close();
    const QString fifo = dir.filePath(QStringLiteral("video1"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString paths[] = {
        file,     fifo, QStringLiteral("/dev/null"), dir.path(), dir.filePath(QStringLiteral("video9")),
        QString()};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        V4l2Device device;
        EXPECT_EQ(device.openAt(path), QStringLiteral("No camera found"));
        EXPECT_EQ(device.read(0, [](const uchar *, size_t) { ADD_FAILURE() << "a frame from no camera"; }),
                  CameraDevice::Read::lost);
        device.close();
    }
}

// A camera another program streams from refuses every step of the opening with EBUSY: the user is told it is
// busy, not that its format is wrong. No device here can be made busy, so the refusals are given as the
// driver gives them.
TEST(V4l2CameraTest, ACameraInUseIsToldApartFromOneThatCannotBeUsed)
{
    const QString busy = QStringLiteral("The camera is in use by another program.");
    const QString format = QStringLiteral("The camera's picture format is not supported.");
    const QString none = QStringLiteral("No camera found");
    const struct
    {
        const char *name;
        V4l2Device::Step step;
        int code;
        QString problem;
    } cases[] = {
        {"format refused, busy", V4l2Device::Step::format, EBUSY, busy},
        {"no format offered", V4l2Device::Step::format, 0, format},
        {"format refused, invalid", V4l2Device::Step::format, EINVAL, format},
        {"buffers refused, busy", V4l2Device::Step::buffers, EBUSY, busy},
        {"buffers refused, no memory", V4l2Device::Step::buffers, ENOMEM, none},
        {"stream refused, busy", V4l2Device::Step::stream, EBUSY, busy},
        {"stream refused, no bandwidth", V4l2Device::Step::stream, ENOSPC, busy},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(V4l2Device::problemOf(c.step, c.code), c.problem);
    }
}

} // namespace
} // namespace quillo
