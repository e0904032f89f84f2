// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CameraSource.h"
#include "platform/linux/CameraDevice.h"
#include "platform/linux/V4l2Camera.h"

#include <QProcess>
#include <QStringList>

#include <linux/videodev2.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace quillo::test {

// Runs FFmpeg on one of its generated sources ("smptebars", "testsrc") and answers what it writes out.
inline QByteArray ffmpegOutput(const QString &source, QSize size, int frames, const QStringList &output)
{
    QProcess ffmpeg;
    ffmpeg.start(
        QStringLiteral(QUILLO_FFMPEG),
        QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("%1=size=%2x%3:rate=30").arg(source).arg(size.width()).arg(size.height()),
                    QStringLiteral("-frames:v"), QString::number(frames)} +
            output + QStringList{QStringLiteral("-")});
    ffmpeg.waitForFinished(60000);
    return ffmpeg.exitCode() == 0 ? ffmpeg.readAllStandardOutput() : QByteArray();
}

// The source's first frame as FFmpeg draws it in RGB: what a camera showing it should look like.
inline QImage ffmpegPicture(const QString &source, QSize size)
{
    const QByteArray rgb = ffmpegOutput(source, size, 1,
                                        {QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                         QStringLiteral("-pix_fmt"), QStringLiteral("rgb24")});
    if (rgb.size() != size.width() * size.height() * 3)
        return {};
    return QImage(reinterpret_cast<const uchar *>(rgb.constData()), size.width(), size.height(),
                  size.width() * 3, QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

// The source's frames as a camera sends them: each a Motion-JPEG picture (FFmpeg's encoder with the standard
// Huffman tables), or a YUYV frame of size.
inline std::vector<QByteArray> ffmpegCameraFrames(const QString &source, quint32 fourcc, QSize size,
                                                  int frames)
{
    std::vector<QByteArray> out;
    if (fourcc == V4L2_PIX_FMT_YUYV) {
        const QByteArray all = ffmpegOutput(source, size, frames,
                                            {QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                             QStringLiteral("-pix_fmt"), QStringLiteral("yuyv422")});
        const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 2;
        for (qsizetype at = 0; at + frameBytes <= all.size(); at += frameBytes)
            out.push_back(all.mid(at, frameBytes));
        return out;
    }
    const QByteArray all =
        ffmpegOutput(source, size, frames,
                     {QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-huffman"),
                      QStringLiteral("default"), QStringLiteral("-q:v"), QStringLiteral("2"),
                      QStringLiteral("-f"), QStringLiteral("mjpeg")});
    // Pictures follow one another; each ends with its end-of-image marker, which its coded data never holds.
    qsizetype start = 0;
    for (qsizetype end = all.indexOf("\xFF\xD9", start); end >= 0; end = all.indexOf("\xFF\xD9", start)) {
        out.push_back(all.mid(start, end + 2 - start));
        start = end + 2;
    }
    return out;
}

// A camera device whose frames are given: handed out one by one at 30 a second as a device does, over and
// over when repeating, else nothing after the last; lose() unplugs it.
class GeneratedCameraDevice final : public CameraDevice
{
public:
    GeneratedCameraDevice(std::vector<QByteArray> frames, V4l2FrameFormat format, bool repeating)
        : m_frames(std::move(frames)), m_format(format), m_repeating(repeating)
    {
    }
    QString open() override { return m_frames.empty() ? QStringLiteral("No camera found") : QString(); }
    V4l2FrameFormat format() const override { return m_format; }
    Read read(int waitMs, const FrameUse &use) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(waitMs, 33)));
        if (lost)
            return Read::lost;
        if (m_next == m_frames.size() && m_repeating)
            m_next = 0;
        if (m_next == m_frames.size())
            return Read::nothing;
        const QByteArray &frame = m_frames[m_next++];
        use(reinterpret_cast<const uchar *>(frame.constData()), size_t(frame.size()));
        return Read::frame;
    }
    void close() override {}
    void lose() { lost = true; }

    std::atomic<bool> lost{false};

private:
    std::vector<QByteArray> m_frames;
    V4l2FrameFormat m_format;
    bool m_repeating;
    size_t m_next = 0;
};

} // namespace quillo::test
