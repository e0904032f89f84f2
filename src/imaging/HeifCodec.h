// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace quillo {

// HEIC through libheif (Qt has no HEIC plugin here). libheif with its codecs lives in the HEIC module
// (lib/quillo/libquillo_heif.so), loaded by the first encode, decode, announcedSize or canEncode, so that an
// idle agent maps none of it. Without the module nothing is encoded or decoded. Thread-safe.
class HeifCodec
{
public:
    HeifCodec() = delete;

    // HEVC at the given quality (0-100); the resolution goes into EXIF (XResolution, YResolution, inches),
    // a colour space other than sRGB into an ICC profile. None when no HEVC encoder is available.
    static std::optional<QByteArray> encode(const QImage &image, double dotsPerInch, int quality);
    // Whether libheif has an HEVC encoder here (without encoding anything).
    static bool canEncode();
    // The primary image; none for unreadable bytes, an image of more than maxBytes decoded bytes, or one
    // whose coded size has a side longer than a square of maxBytes would have.
    static std::optional<QImage> decode(const QByteArray &bytes, qint64 maxBytes);
    // The size the primary image announces, without decoding it; none for unreadable bytes. Tells a file
    // too large to open from one that is no image.
    static std::optional<QSize> announcedSize(const QByteArray &bytes);
    // Whether the first bytes of a file look like a HEIF file libheif can read (without loading the module).
    static bool recognizes(const QByteArray &head);
    // A minimal little-endian TIFF block (as EXIF carries it) with the resolution in dots per inch.
    static QByteArray exifResolution(double dotsPerInch);
    // Whether the HEIC module is loaded, without loading it.
    static bool moduleLoaded();
    // Why the HEIC module could not be loaded ("libquillo_heif.so could not be loaded: ..."); empty while it
    // is loaded or was never asked for.
    static QString moduleError();
};

} // namespace quillo
