// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace quillo::test {

// What ffprobe (an independent reader of the file) says about a movie.
struct ProbedStream
{
    QString codec;    // "h264", "hevc", "aac"
    QString codecTag; // "avc1", "hvc1", "mp4a"
    int channels = 0;
    int sampleRate = 0;
    int width = 0;
    int height = 0;
    QString frameRate; // r_frame_rate, "30/1"
    QString colourSpace;
    QString colourRange;
    double duration = 0;
    double startTime = 0; // when the stream's first sample is shown (edit lists applied)
};

struct ProbedMovie
{
    bool readable = false;
    QString formatName;
    double duration = 0;
    std::vector<ProbedStream> streams;
    std::vector<double> videoFrameTimes; // presentation times of the video packets
    std::vector<bool> videoKeyframes;
    double audioEnd = 0; // end of the last audio packet
    double audioGap = 0; // the largest jump between one audio packet's end and the next one's start
};

class MediaProbe
{
public:
    static ProbedMovie probe(const QString &path);
    // The first channel of a movie's first sound track as ffmpeg decodes it, mono 48 kHz floats from the
    // track's start time on; empty when it cannot be decoded.
    static std::vector<float> decodeSound(const QString &path);
    // Runs ffmpeg with arguments; true when it succeeded.
    static bool ffmpeg(const QStringList &arguments);
};

} // namespace quillo::test
