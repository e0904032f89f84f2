// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/BatchExport.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

namespace quillo {

// The encoders the batch export writes with, and which of them this system has: our PNG writer, Qt's JPEG,
// HEIC through libheif (only with an HEVC encoder) and WebP through libwebp.
class BatchExportCodecs
{
public:
    BatchExportCodecs() = delete;

    // The formats that can be written here, in case order; PNG always.
    static QList<BatchExport::Format> availableFormats();
    static bool canWrite(BatchExport::Format format);

    // The file's bytes. quality 0.3-1.0 (lossy formats only); dotsPerInch into every format but WebP, which
    // has no field for it. JPEG is flattened onto white first. None when the encoder fails or is missing.
    static std::optional<QByteArray> encode(const QImage &image, BatchExport::Format format,
                                            double dotsPerInch, double quality);
    // White under every transparent or translucent pixel, in the image's colour space.
    static QImage flattenedOnWhite(const QImage &image);
};

} // namespace quillo
