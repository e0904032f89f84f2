// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/GeneratedCameraDevice.h"

#include "support/WaitUntil.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillo::test {
namespace {

const QSize cameraSize(640, 480);

// The mean difference of two pictures of one size, over every channel of every pixel.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// The picture without its Huffman tables (the DHT segments before the scan), as USB cameras send it.
QByteArray withoutHuffmanTables(const QByteArray &jpeg)
{
    QByteArray out = jpeg.left(2);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA) {
        const qsizetype length = 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
        if (uchar(jpeg[at + 1]) != 0xC4)
            out += jpeg.mid(at, length);
        at += length;
    }
    return out + jpeg.mid(at);
}

// Each row followed by padding, as drivers lay rows out past width x 2.
QByteArray withPaddedRows(const QByteArray &yuyv, int rowBytes, int padding)
{
    QByteArray out;
    for (qsizetype at = 0; at < yuyv.size(); at += rowBytes)
        out += yuyv.mid(at, rowBytes) + QByteArray(padding, char(0xAB));
    return out;
}

// Frames as FFmpeg encodes its colour bars for a camera decode to the bars' picture, whatever their layout.
TEST(CameraFeedTest, CameraFramesDecodeToTheirPicture)
{
    const QImage bars = ffmpegPicture(QStringLiteral("smptebars"), cameraSize);
    ASSERT_FALSE(bars.isNull()) << "FFmpeg drew no bars";
    const QByteArray jpeg =
        ffmpegCameraFrames(QStringLiteral("smptebars"), V4L2_PIX_FMT_MJPEG, cameraSize, 1).at(0);
    const QByteArray yuyv =
        ffmpegCameraFrames(QStringLiteral("smptebars"), V4L2_PIX_FMT_YUYV, cameraSize, 1).at(0);
    const int rowBytes = cameraSize.width() * 2;
    struct Case
    {
        const char *name;
        QByteArray data;
        V4l2FrameFormat format;
        bool decodes;
    };
    const Case cases[] = {
        {"Motion-JPEG", jpeg, {V4L2_PIX_FMT_MJPEG, cameraSize, 0}, true},
        {"Motion-JPEG without Huffman tables",
         withoutHuffmanTables(jpeg),
         {V4L2_PIX_FMT_MJPEG, cameraSize, 0},
         true},
        {"Motion-JPEG cut short", jpeg.left(200), {V4L2_PIX_FMT_MJPEG, cameraSize, 0}, false},
        {"YUYV", yuyv, {V4L2_PIX_FMT_YUYV, cameraSize, rowBytes}, true},
        {"YUYV with padded rows",
         withPaddedRows(yuyv, rowBytes, 64),
         {V4L2_PIX_FMT_YUYV, cameraSize, rowBytes + 64},
         true},
        {"YUYV a row short",
         yuyv.left(yuyv.size() - rowBytes),
         {V4L2_PIX_FMT_YUYV, cameraSize, rowBytes},
         false},
        {"another format", yuyv, {V4L2_PIX_FMT_NV12, cameraSize, rowBytes}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = decodeV4l2Frame(reinterpret_cast<const uchar *>(c.data.constData()),
                                             size_t(c.data.size()), c.format);
        if (!c.decodes) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_EQ(image.size(), cameraSize);
        EXPECT_LT(meanDifference(image, bars), 4.0);
    }
}

// The feed keeps the newest frame as the device sends them, and says so once when the device goes away.
TEST(CameraFeedTest, TheNewestFrameIsKeptAndALostCameraIsTold)
{
    const QSize size(160, 120);
    std::vector<QByteArray> frames =
        ffmpegCameraFrames(QStringLiteral("testsrc"), V4L2_PIX_FMT_YUYV, size, 4);
    ASSERT_EQ(frames.size(), 4u);
    const V4l2FrameFormat format{V4L2_PIX_FMT_YUYV, size, size.width() * 2};
    const QByteArray last = frames.back();
    const QImage newest =
        decodeV4l2Frame(reinterpret_cast<const uchar *>(last.constData()), size_t(last.size()), format);
    auto device = std::make_unique<GeneratedCameraDevice>(std::move(frames), format, false);
    GeneratedCameraDevice *plugged = device.get();
    V4l2Camera camera(std::move(device));
    QSignalSpy failed(&camera, &CameraSource::failed);
    EXPECT_TRUE(camera.latest().isNull()) << "nothing before the start";
    ASSERT_EQ(camera.start(), QString());
    EXPECT_TRUE(waitUntil([&] { return camera.latest() == newest; }));

    plugged->lose();
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("The camera was disconnected."));
    EXPECT_EQ(camera.latest(), newest) << "the last picture stays until the bubble goes";
    camera.stop();
    camera.stop();
    EXPECT_EQ(failed.count(), 1);
}

} // namespace
} // namespace quillo::test
