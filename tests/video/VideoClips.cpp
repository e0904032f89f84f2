// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoClips.h"

#include "media/MediaProbe.h"
#include "media/MovieFixture.h"

namespace quillo::test {

QImage VideoClips::checkerboard(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = ((x / 4 + y / 4) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return image;
}

bool VideoClips::write(const QString &path, QSize size, int rate, int count)
{
    const QImage board = checkerboard(size);
    return MovieFixture::write(path, size, rate, count, [&](int) { return board; });
}

bool VideoClips::withTone(const QString &movie, const QString &output)
{
    return MediaProbe::ffmpeg({"-i", movie, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                               "-shortest", "-c:v", "copy", "-c:a", "aac", output});
}

bool VideoClips::rotated(const QString &movie, const QString &output, int degrees)
{
    return MediaProbe::ffmpeg(
        {"-i", movie, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(degrees), output});
}

bool VideoClips::soundOnly(const QString &output, double seconds)
{
    return MediaProbe::ffmpeg({"-f", "lavfi", "-i",
                               QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-c:a", "aac",
                               output});
}

bool VideoClips::isExtreme(QRgb pixel)
{
    const int grey = qGray(pixel);
    return grey < 40 || grey > 215;
}

} // namespace quillo::test
