// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound of a written movie as the ffmpeg program decodes it (QUILLO_FFMPEG).
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace quillo::test {

// The first sound track as mono samples at 48 kHz, sample 0 at movie time 0 (silence put before a late
// start).
inline std::vector<float> readMovieSound(const QString &movie)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral(QUILLO_FFMPEG),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
                  QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-af"),
                  QStringLiteral("aresample=async=1:first_pts=0"), QStringLiteral("-ac"), QStringLiteral("1"),
                  QStringLiteral("-ar"), QStringLiteral("48000"), QStringLiteral("-f"),
                  QStringLiteral("f32le"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
        return {};
    }
    const QByteArray raw = ffmpeg.readAllStandardOutput();
    std::vector<float> samples(std::size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

// The movie time in seconds where the sound last reaches level (0 when it never does).
inline double soundEnd(const std::vector<float> &samples, float level)
{
    std::size_t end = samples.size();
    while (end > 0 && std::abs(samples[end - 1]) < level)
        --end;
    return double(end) / 48000;
}

} // namespace quillo::test
