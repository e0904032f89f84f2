// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <future>
#include <optional>

namespace quillo {

// The encoded file an image was decoded from, known for as long as the image lives unchanged, so that a
// writer asked for the same format can keep that file's data instead of encoding the pixels again. The
// image handed out is read-only: any write to its pixels copies them first, and the copy, a new image,
// has no origin. The bytes go with the last copy of the unchanged image. Safe on any thread.
class EncodedOrigin
{
public:
    EncodedOrigin() = delete;

    // image's pixels as an image whose origin is bytes, a file in format ("png", as QImageReader names it).
    static QImage attach(const QImage &image, QByteArray bytes, QByteArray format);
    // Same with a file still being made of image's pixels (an encoder on another thread): bytesOf waits for
    // it, and an empty file counts as none.
    static QImage attach(const QImage &image, std::shared_future<QByteArray> bytes, QByteArray format);
    // The file image was decoded from, when it is in format and image is unchanged since; waits for one still
    // being made.
    static std::optional<QByteArray> bytesOf(const QImage &image, QByteArrayView format);
};

} // namespace quillo
