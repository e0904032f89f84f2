// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace quillo::test {

// Generated movies for the export and scan tests, written by our own writer and changed with the ffmpeg
// program (sound added, rotation set, sound alone).
class VideoClips
{
public:
    // A black and white checkerboard of 4-pixel cells: a mosaic of it has no pure black or white left.
    static QImage checkerboard(QSize size);
    // count frames at rate; frame i drawn by draw(i), a checkerboard when none.
    static bool write(const QString &path, QSize size, int rate, int count);
    // A copy of movie with a 440 Hz tone as long as it.
    static bool withTone(const QString &movie, const QString &output);
    // A copy that players show turned clockwise by degrees.
    static bool rotated(const QString &movie, const QString &output, int degrees);
    // A movie of sound only.
    static bool soundOnly(const QString &output, double seconds);
    // Whether a pixel is close to pure black or pure white (a checkerboard cell after encoding).
    static bool isExtreme(QRgb pixel);
};

} // namespace quillo::test
