// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ImageFileWriter.h"

#include "core/AtomicFile.h"
#include "capture/ExportFileNaming.h"
#include "imaging/ImageOps.h"

#include <QDir>
#include <QFile>

namespace quillo {

ImageFileWriter::Outcome ImageFileWriter::write(const Job &job)
{
    const std::optional<QByteArray> bytes = ImageOps::encode(job.image, job.format, job.scale);
    if (!bytes)
        return {std::nullopt,
                QStringLiteral("the image could not be encoded as %1").arg(enumLabel(job.format))};
    if (job.createFolder)
        QDir().mkpath(job.folder);
    QString error;
    const std::optional<QString> reserved = uniqueFileURL(job.folder, job.fileName, &error);
    if (!reserved)
        return {std::nullopt, error};
    if (!AtomicFile::write(*reserved, *bytes, &error)) {
        // The reservation is our own empty file; leaving it would look like a saved capture.
        QFile::remove(*reserved);
        return {std::nullopt, error};
    }
    return {reserved, QString()};
}

} // namespace quillo
