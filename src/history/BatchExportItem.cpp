// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/BatchExportItem.h"

#include "history/BatchExportCodecs.h"
#include "imaging/ImageOps.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace quillo {

namespace {

constexpr const char *context = "quillo::BatchExportItem";

Result<BatchExportFile> finished(BatchExportFile file)
{
    if (const Result<void> done = file.finish(); !done)
        return done.error();
    return file;
}

} // namespace

Result<BatchExportFile> BatchExportItem::run() const
{
    return isVideo ? copy() : reencode();
}

Result<BatchExportFile> BatchExportItem::copy() const
{
    QFile in(source);
    const QString name = QFileInfo(source).fileName();
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return Error::translated(Error::Kind::unreadable, context,
                                 QT_TRANSLATE_NOOP("quillo::BatchExportItem", "“%1” cannot be read."), name);
    Result<BatchExportFile> out = BatchExportFile::create(folder);
    if (!out)
        return out;
    constexpr qint64 chunk = 1 << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), chunk);
        if (read < 0)
            return Error::translated(Error::Kind::unreadable, context,
                                     QT_TRANSLATE_NOOP("quillo::BatchExportItem", "“%1” cannot be read."),
                                     name);
        if (read == 0)
            break;
        if (const Result<void> written = out->write(QByteArrayView(buffer.constData(), read)); !written)
            return written.error();
    }
    return finished(std::move(*out));
}

Result<BatchExportFile> BatchExportItem::reencode() const
{
    const Result<QImage> decoded = ImageOps::load(source);
    if (!decoded)
        return decoded.error();
    QImage image = *decoded;
    const int sourceWidth = image.width();
    const QSize target =
        BatchExport::targetSize(image.size(), BatchExport::scaleFactor(size, scale, sourceWidth, maxWidth));
    if (target.width() != sourceWidth) {
        if (std::optional<QImage> resized = ImageOps::resize(image, target.width(), target.height()))
            image = std::move(*resized);
    }
    const double dotsPerInch = BatchExport::dotsPerInch(scale, sourceWidth, image.width());
    const std::optional<QByteArray> bytes = BatchExportCodecs::encode(image, format, dotsPerInch, quality);
    if (!bytes)
        return Error::translated(
            Error::Kind::failed, context,
            QT_TRANSLATE_NOOP("quillo::BatchExportItem", "The image could not be encoded as %1."),
            BatchExport::rawValue(format));
    Result<BatchExportFile> out = BatchExportFile::create(folder);
    if (!out)
        return out;
    if (const Result<void> written = out->write(*bytes); !written)
        return written.error();
    return finished(std::move(*out));
}

} // namespace quillo
