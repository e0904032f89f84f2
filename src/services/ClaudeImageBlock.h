// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>

namespace quillo::ClaudeImageBlock {

// An encoding is accepted below this many bytes.
inline constexpr qsizetype limitBytes = 3'675'001;
inline constexpr int longestSide = 2000;
// The JPEG loop shrinks no image whose shorter side is below this.
inline constexpr int smallestShrunkSide = 65;

struct Encoded
{
    QByteArray bytes;
    QString mediaType; // "image/png" or "image/jpeg"
    QSize size;        // of the image encoded
};

// The image bounded to a longest side of 2000 pixels, as PNG when that fits the limit, else as JPEG shrunk
// by a quarter per step until it fits or its shorter side is below smallestShrunkSide. Slow for large
// images: never on the interface thread.
Encoded encode(const QImage &image, qsizetype limit = limitBytes);

// {"type": "image", "source": {"type": "base64", "media_type": ..., "data": ...}}.
QJsonObject block(const Encoded &encoded);
QJsonObject make(const QImage &image);

} // namespace quillo::ClaudeImageBlock
