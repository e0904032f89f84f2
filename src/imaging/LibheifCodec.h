// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace quillo {

// HEIC through libheif, built into the HEIC module only; the program reaches it through HeifCodec.
class LibheifCodec
{
public:
    LibheifCodec() = delete;

    // HEVC at the given quality (0-100) with exif stored beside it; a colour space other than sRGB goes into
    // an ICC profile. None when no HEVC encoder is available.
    static std::optional<QByteArray> encode(const QImage &image, const QByteArray &exif, int quality);
    static bool canEncode();
    // See HeifCodec::decode and HeifCodec::announcedSize; bytes that libheif does not recognize give none.
    static std::optional<QImage> decode(const QByteArray &bytes, qint64 maxBytes);
    static std::optional<QSize> announcedSize(const QByteArray &bytes);
};

} // namespace quillo
