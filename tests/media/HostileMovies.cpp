// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/HostileMovies.h"

#include "media/MediaProbe.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace quillo::test {

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// In the container path names: the muxer follows the name.
QString scratchBeside(const QString &path)
{
    return path + QStringLiteral(".whole.") + QFileInfo(path).suffix();
}

} // namespace

QString HostileMovies::written(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QString HostileMovies::declaringSize(const QString &movie, const QString &path, int width, int height)
{
    QByteArray bytes = contents(movie);
    // The sample entry, not the brand of the same name: its 6 reserved bytes and data reference index follow.
    const qsizetype entry = bytes.indexOf(QByteArray("avc1\0\0\0\0\0\0\0\x01", 12));
    if (entry < 0)
        return {};
    // Sample entry: type, 6 reserved, data reference index, 16 bytes of pre-defined and reserved, then the
    // width and height, 16 bits each, big-endian.
    for (auto [offset, value] : {std::pair{28, width}, std::pair{30, height}}) {
        bytes[entry + offset] = char(value >> 8);
        bytes[entry + offset + 1] = char(value & 0xff);
    }
    return written(path, bytes);
}

QString HostileMovies::declaringPicture(const QString &path, int width, int height)
{
    const QString whole = scratchBeside(path);
    if (!MediaProbe::ffmpeg({"-f", "lavfi", "-i", "color=c=gray:size=16x16:rate=1:duration=1", "-f", "lavfi",
                             "-i", "sine=duration=0.1", "-c:v", "mjpeg", "-c:a", "aac", "-movflags",
                             "+faststart", whole}))
        return {};
    QByteArray bytes = contents(whole);
    QFile::remove(whole);
    const qsizetype entry = bytes.indexOf(QByteArray("jpeg\0\0\0\0\0\0\0\x01", 12));
    // The frame's start-of-frame segment: marker, length, precision, then height and width.
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (entry < 0 || frame < 0)
        return {};
    const auto put16 = [&bytes](qsizetype at, int value) {
        bytes[at] = char(value >> 8);
        bytes[at + 1] = char(value & 0xff);
    };
    put16(entry + 28, width);
    put16(entry + 30, height);
    put16(frame + 5, height);
    put16(frame + 7, width);
    return written(path, bytes);
}

QString HostileMovies::toned(const QString &path)
{
    if (!MediaProbe::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x90:rate=10:duration=1", "-f", "lavfi",
                             "-i", "sine=frequency=440:duration=1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                             "-c:a", "aac", "-movflags", "+faststart", path}))
        return {};
    return path;
}

QString HostileMovies::samplesPastTheEnd(const QString &path)
{
    const QString whole = scratchBeside(path);
    if (toned(whole).isEmpty())
        return {};
    const QByteArray bytes = contents(whole);
    QFile::remove(whole);
    // The data box's header stays (its size still promises the samples); everything after it goes.
    const qsizetype data = bytes.indexOf("mdat");
    if (data < 4)
        return {};
    return written(path, bytes.left(data + 4));
}

QString HostileMovies::cutShort(const QString &path, double seconds, int rate, int keyframeSpacing,
                                double fraction)
{
    const QString whole = scratchBeside(path);
    const QString source = QStringLiteral("testsrc=size=320x180:rate=%1:duration=%2").arg(rate).arg(seconds);
    if (!MediaProbe::ffmpeg({"-f", "lavfi", "-i", source, "-c:v", "libx264", "-g",
                             QString::number(keyframeSpacing), "-pix_fmt", "yuv420p", "-movflags",
                             "+faststart", whole}))
        return {};
    const QByteArray bytes = contents(whole);
    QFile::remove(whole);
    return written(path, bytes.left(qsizetype(double(bytes.size()) * fraction)));
}

} // namespace quillo::test
