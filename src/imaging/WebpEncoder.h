// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quillo {

// Lossy WebP through libwebp directly. Qt's WebP writer runs libwebp at its slowest method; method 2 here
// is about twice as fast for a few per cent more bytes on screen content. WebP carries no resolution.
class WebpEncoder
{
public:
    WebpEncoder() = delete;

    // Largest side libwebp takes.
    static constexpr int maxSide = 16383;
    static constexpr int defaultMethod = 2;

    // quality 0-100; method 0 (fastest) to 6 (smallest). Straight (unpremultiplied) alpha is kept; an opaque
    // image is written without an alpha plane. None for a null or over-size image, or when libwebp fails.
    static std::optional<QByteArray> encode(const QImage &image, int quality, int method = defaultMethod);
};

} // namespace quillo
