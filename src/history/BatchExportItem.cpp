// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/BatchExportItem.h"

#include "core/AtomicFile.h"
#include "core/Logging.h"
#include "history/BatchExportCodecs.h"
#include "imaging/ImageOps.h"

#include <QFile>
#include <QSaveFile>

namespace quillo {

bool BatchExportItem::run() const
{
    const bool written = isVideo ? copy() : reencode();
    if (!written)
        QFile::remove(destination);
    return written;
}

bool BatchExportItem::copy() const
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes a temporary beside the reservation and renames it over it on commit.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 chunk = 1 << 20;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), chunk);
        if (read < 0)
            return false; // the temporary goes with out
        if (read == 0)
            break;
        if (out.write(buffer.constData(), read) != read)
            return false;
    }
    return out.commit();
}

bool BatchExportItem::reencode() const
{
    const Result<QImage> decoded = ImageOps::load(source);
    if (!decoded)
        return false;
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
        return false;
    const Result<void> written = AtomicFile::write(destination, *bytes);
    if (!written) {
        qCWarning(lcHistory).noquote()
            << QStringLiteral("Quillo: export failed: %1").arg(written.error().detail);
        return false;
    }
    return true;
}

} // namespace quillo
