// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/BatchExport.h"

#include "capture/ExportFileNaming.h"
#include "history/BatchExportFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace quillo {

QList<BatchExport::Format> BatchExport::allFormats()
{
    return {Format::png, Format::jpeg, Format::heic, Format::webp};
}

QList<BatchExport::Size> BatchExport::allSizes()
{
    return {Size::original, Size::x2, Size::x1, Size::half, Size::maxWidth};
}

QString BatchExport::rawValue(Format format)
{
    switch (format) {
    case Format::png:
        return QStringLiteral("PNG");
    case Format::jpeg:
        return QStringLiteral("JPEG");
    case Format::heic:
        return QStringLiteral("HEIC");
    case Format::webp:
        return QStringLiteral("WebP");
    }
    return {};
}

QString BatchExport::rawValue(Size size)
{
    switch (size) {
    case Size::original:
        return QStringLiteral("Original size");
    case Size::x2:
        return QStringLiteral("2× (HiDPI)");
    case Size::x1:
        return QStringLiteral("1× (points)");
    case Size::half:
        return QStringLiteral("50%");
    case Size::maxWidth:
        return QStringLiteral("Max width…");
    }
    return {};
}

std::optional<BatchExport::Format> BatchExport::formatFromRaw(const QString &raw)
{
    for (const Format format : allFormats())
        if (rawValue(format) == raw)
            return format;
    return std::nullopt;
}

std::optional<BatchExport::Size> BatchExport::sizeFromRaw(const QString &raw)
{
    for (const Size size : allSizes())
        if (rawValue(size) == raw)
            return size;
    return std::nullopt;
}

QString BatchExport::fileExtension(Format format)
{
    switch (format) {
    case Format::png:
        return QStringLiteral("png");
    case Format::jpeg:
        return QStringLiteral("jpg");
    case Format::heic:
        return QStringLiteral("heic");
    case Format::webp:
        return QStringLiteral("webp");
    }
    return {};
}

double BatchExport::scaleFactor(Size size, double scale, int sourceWidth, qint64 maxWidth)
{
    // NaN and anything at or below 1 count as a 1x capture.
    const double s = scale > 1 ? scale : 1.0;
    switch (size) {
    case Size::original:
        return 1;
    case Size::x2:
        return std::min(2 / s, 1.0);
    case Size::x1:
        return std::min(1 / s, 1.0);
    case Size::half:
        return 0.5;
    case Size::maxWidth:
        if (sourceWidth <= 0)
            return 1;
        return std::min(double(std::max<qint64>(maxWidth, 1)) / sourceWidth, 1.0);
    }
    return 1;
}

QSize BatchExport::targetSize(QSize source, double factor)
{
    // std::lround rounds halves away from zero.
    const auto side = [factor](int pixels) { return int(std::max(1L, std::lround(factor * pixels))); };
    return {side(source.width()), side(source.height())};
}

double BatchExport::dotsPerInch(double scale, int sourceWidth, int targetWidth)
{
    if (sourceWidth <= 0 || !(scale > 0))
        return 72;
    return 72 * std::max(scale * targetWidth / sourceWidth, 1.0);
}

QString BatchExport::baseName(const QString &itemName)
{
    QString stem = itemName;
    const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        stem.truncate(dot);
    QString cleaned = trimmedOfSpaces(applicationNameCharacters(stem));
    // Leading dots would hide the copy (and "." or ".." would be no file name at all).
    while (cleaned.startsWith(QLatin1Char('.')))
        cleaned.remove(0, 1);
    cleaned = trimmedOfSpaces(cleaned);
    if (cleaned.isEmpty())
        return QStringLiteral("Quillo");
    return cleaned;
}

QString BatchExport::fileName(const QString &base, const QString &extension)
{
    constexpr qsizetype maxNameBytes = 255;
    const qsizetype room = maxNameBytes - BatchExportFile::numberBytes - 1 - extension.toUtf8().size();
    QString fitted = base;
    qsizetype bytes = fitted.toUtf8().size();
    // Whole characters come off the end: a surrogate pair goes as one.
    while (bytes > room && !fitted.isEmpty()) {
        const qsizetype cut = fitted.size() >= 2 && fitted.back().isLowSurrogate() ? 2 : 1;
        bytes -= fitted.right(cut).toUtf8().size();
        fitted.chop(cut);
    }
    fitted = trimmedOfSpaces(fitted);
    if (fitted.isEmpty())
        fitted = QStringLiteral("Quillo");
    return fitted + u'.' + extension;
}

QString BatchExport::resultText(qsizetype exported, qsizetype total, const QString &folderName,
                                const QString &failure)
{
    if (exported == total)
        return QCoreApplication::translate("quillo::BatchExport", "Exported %1 to %2")
            .arg(exported)
            .arg(folderName);
    const QString text = QCoreApplication::translate("quillo::BatchExport", "Exported %1 of %2 to %3")
                             .arg(exported)
                             .arg(total)
                             .arg(folderName);
    return failure.isEmpty() ? text : text + QStringLiteral(": ") + failure;
}

QString BatchExport::title(qsizetype count)
{
    return count == 1 ? QCoreApplication::translate("quillo::BatchExport", "Export 1 Item")
                      : QCoreApplication::translate("quillo::BatchExport", "Export %1 Items").arg(count);
}

} // namespace quillo
