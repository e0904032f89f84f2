// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Logging.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace quillo {

// What the HEIC module (libheif with its codecs) offers the program: the module's entry answers one table of
// these. A module from another build is refused by its version and size.
struct HeifFunctions
{
    static constexpr int currentVersion = 1;
    static constexpr const char *fileName = "libquillo_heif.so";
    static constexpr const char *entry = "quillo_heif_functions";
    static constexpr auto logCategory = &lcImaging;
    static constexpr const char *unavailableWithout = "Quillo cannot write or read HEIC images:";

    int version = currentVersion;
    int size = sizeof(HeifFunctions);
    // exif: the block stored with the image as it is.
    std::optional<QByteArray> (*encode)(const QImage &image, const QByteArray &exif, int quality) = nullptr;
    bool (*canEncode)() = nullptr;
    std::optional<QImage> (*decode)(const QByteArray &bytes, qint64 maxBytes) = nullptr;
    std::optional<QSize> (*announcedSize)(const QByteArray &bytes) = nullptr;
};

} // namespace quillo
