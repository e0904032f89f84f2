// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ImageFileWriter.h"

#include "capture/ExportFileNaming.h"
#include "core/AtomicFile.h"
#include "imaging/ImageOps.h"

#include <QDir>
#include <QFile>

namespace quillo {

Result<QString> ImageFileWriter::write(const Job &job)
{
    const Result<Written> written = writeKeepingBytes(job);
    if (!written)
        return written.error();
    return written->path;
}

Result<ImageFileWriter::Written> ImageFileWriter::writeKeepingBytes(const Job &job)
{
    const Result<QByteArray> bytes = ImageOps::encode(job.image, job.format, job.scale);
    if (!bytes)
        return bytes.error();
    if (job.createFolder)
        QDir().mkpath(job.folder);
    const Result<QString> reserved = uniqueFileURL(job.folder, job.fileName);
    if (!reserved)
        return reserved.error();
    if (const Result<void> written = AtomicFile::write(*reserved, *bytes); !written) {
        // The reservation is our own empty file; leaving it would look like a saved capture.
        QFile::remove(*reserved);
        return written.error();
    }
    return Written{*reserved, *bytes};
}

} // namespace quillo
