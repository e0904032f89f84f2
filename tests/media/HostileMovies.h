// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo::test {

// Small movies whose headers lie, made from a real movie by changing or cutting its bytes; each answers
// its path, or an empty string when it could not be made.
class HostileMovies
{
public:
    // A copy of an H.264 movie whose sample entry declares another picture size (what the demuxer reads
    // before anything is decoded).
    static QString declaringSize(const QString &movie, const QString &path, int width, int height);
    // A movie of about 2 KB, one 16x16 JPEG frame and a short tone, whose header and picture both declare
    // width x height (JPEG writes the size in fixed fields).
    static QString declaringPicture(const QString &path, int width, int height);
    // A whole 1 s movie of a 160x90 picture with a 440 Hz tone, its index at the front.
    static QString toned(const QString &path);
    // A movie whose index, at the front, names samples that all lie past the end of the file: the header
    // is whole, the data is gone (of toned()).
    static QString samplesPastTheEnd(const QString &path);
    // A movie with its index at the front, cut to fraction of its bytes, as a recorder that dies leaves it:
    // seconds of 320x180 at rate frames a second, a keyframe every keyframeSpacing frames.
    static QString cutShort(const QString &path, double seconds, int rate, int keyframeSpacing,
                            double fraction);
    // bytes written to path.
    static QString written(const QString &path, const QByteArray &bytes);
};

} // namespace quillo::test
