// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/V4l2FrameDecoder.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <limits>

namespace quillo {

namespace {

uchar clamped(int value)
{
    return uchar(std::clamp(value, 0, 255));
}

QImage decodeMjpeg(const uchar *data, size_t length)
{
    QImage image;
    if (length > size_t(std::numeric_limits<int>::max()) || !image.loadFromData(data, int(length), "JPEG"))
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

// BT.601, limited range, two pixels per four bytes (Y0 U Y1 V).
QImage decodeYuyv(const uchar *data, size_t length, QSize size, int bytesPerLine)
{
    const size_t rowBytes = size_t(size.width() + 1) / 2 * 4;
    const size_t stride = std::max(size_t(std::max(bytesPerLine, 0)), rowBytes);
    if (length < stride * size_t(size.height() - 1) + rowBytes)
        return {};
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const uchar *in = data + size_t(y) * stride;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); x += 2, in += 4) {
            const int u = in[1] - 128, v = in[3] - 128;
            for (int i = 0; i < 2 && x + i < size.width(); ++i) {
                const int c = 298 * (in[i * 2] - 16);
                out[x + i] =
                    qRgb(clamped((c + 409 * v + 128) >> 8), clamped((c - 100 * u - 208 * v + 128) >> 8),
                         clamped((c + 516 * u + 128) >> 8));
            }
        }
    }
    return image;
}

} // namespace

QImage decodeV4l2Frame(const uchar *data, size_t length, const V4l2FrameFormat &format)
{
    if (!data || length == 0 || format.size.isEmpty())
        return {};
    if (format.fourcc == V4L2_PIX_FMT_MJPEG)
        return decodeMjpeg(data, length);
    if (format.fourcc == V4L2_PIX_FMT_YUYV)
        return decodeYuyv(data, length, format.size, format.bytesPerLine);
    return {};
}

} // namespace quillo
