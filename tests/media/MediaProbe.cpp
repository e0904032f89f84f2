// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillo::test {

namespace {

QJsonObject runProbe(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILLO_FFPROBE), QStringList{"-v", "error", "-of", "json"} + arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

ProbedStream streamOf(const QJsonObject &object)
{
    ProbedStream stream;
    stream.codec = object.value("codec_name").toString();
    stream.codecTag = object.value("codec_tag_string").toString();
    stream.channels = object.value("channels").toInt();
    stream.sampleRate = object.value("sample_rate").toString().toInt();
    stream.width = object.value("width").toInt();
    stream.height = object.value("height").toInt();
    stream.frameRate = object.value("r_frame_rate").toString();
    stream.colourSpace = object.value("color_space").toString();
    stream.colourRange = object.value("color_range").toString();
    stream.duration = object.value("duration").toString().toDouble();
    stream.startTime = object.value("start_time").toString().toDouble();
    return stream;
}

} // namespace

ProbedMovie MediaProbe::probe(const QString &path)
{
    ProbedMovie movie;
    const QJsonObject info = runProbe({"-show_format", "-show_streams", path});
    if (info.isEmpty())
        return movie;
    movie.readable = true;
    movie.formatName = info.value("format").toObject().value("format_name").toString();
    movie.duration = info.value("format").toObject().value("duration").toString().toDouble();
    for (const QJsonValue &stream : info.value("streams").toArray())
        movie.streams.push_back(streamOf(stream.toObject()));

    const QJsonObject packets =
        runProbe({"-show_entries", "packet=stream_index,pts_time,duration_time,flags", path});
    for (const QJsonValue &value : packets.value("packets").toArray()) {
        const QJsonObject packet = value.toObject();
        const int index = packet.value("stream_index").toInt();
        const double pts = packet.value("pts_time").toString().toDouble();
        if (index < int(movie.streams.size()) && movie.streams[index].codec == "aac") {
            // The first sound track: its end, and whether its packets follow each other without gaps.
            if (index != 1)
                continue;
            if (movie.audioEnd > 0)
                movie.audioGap = std::max(movie.audioGap, std::abs(pts - movie.audioEnd));
            movie.audioEnd = pts + packet.value("duration_time").toString().toDouble();
            continue;
        }
        movie.videoFrameTimes.push_back(pts);
        movie.videoKeyframes.push_back(packet.value("flags").toString().startsWith('K'));
    }
    return movie;
}

std::vector<float> MediaProbe::decodeSound(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral(QUILLO_FFMPEG),
                  QStringList{"-v", "error", "-i", path, "-map", "0:a:0", "-af", "pan=mono|c0=c0", "-ar",
                              "48000", "-f", "f32le", "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QByteArray bytes = process.readAllStandardOutput();
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

bool MediaProbe::ffmpeg(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUILLO_FFMPEG), QStringList{"-v", "error", "-y"} + arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

} // namespace quillo::test
