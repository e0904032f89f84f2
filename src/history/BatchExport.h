// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace quillo {

// The batch export's two options and its pure steps: the size a copy gets, its resolution, its file name.
// The file work is BatchExportItem's; the encoders are BatchExportCodecs'.
class BatchExport
{
public:
    BatchExport() = delete;

    // In this order everywhere; the raw value is the stored text and the label.
    enum class Format { png, jpeg, heic, webp };
    enum class Size { original, x2, x1, half, maxWidth };

    static QList<Format> allFormats();
    static QList<Size> allSizes();
    static QString rawValue(Format format);
    static QString rawValue(Size size);
    // None for a text that names no case.
    static std::optional<Format> formatFromRaw(const QString &raw);
    static std::optional<Size> sizeFromRaw(const QString &raw);
    static QString fileExtension(Format format);
    static bool isLossy(Format format) { return format != Format::png; }

    // The factor applied to the source's pixel size. scale: the capture's pixels per point (1 or less
    // counts as 1); maxWidth 1 or less counts as 1. Only half may go below 1 on its own; nothing enlarges.
    static double scaleFactor(Size size, double scale, int sourceWidth, qint64 maxWidth);
    // The copy's pixel size: each side factor x source, to the nearest whole number, at least 1.
    static QSize targetSize(QSize source, double factor);
    // 72 x the larger of (scale x target width / source width) and 1.
    static double dotsPerInch(double scale, int sourceWidth, int targetWidth);

    // The item's name without its extension, cleaned like any name from outside ("/" and control characters
    // out, bounded length, no leading dots: never a hidden file); "Quillo" when nothing usable is left.
    static QString baseName(const QString &itemName);
    // base.extension, the base shortened (never within a character) so that the name with a number added
    // ("base 12.extension") still fits the 255 bytes a file name may take.
    static QString fileName(const QString &base, const QString &extension);
    // "Exported 3 to Screenshots", or "Exported 2 of 3 to Screenshots: why the first failed" when some
    // failed.
    static QString resultText(qsizetype exported, qsizetype total, const QString &folderName,
                              const QString &failure = {});
    // "Export 1 Item", "Export 3 Items".
    static QString title(qsizetype count);
};

} // namespace quillo
