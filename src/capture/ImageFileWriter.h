// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/PreferenceTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quillo {

// Writes one capture image as a file: encoded by ImageOps::encode (JPEG flattened onto white, 72 x scale
// dots per inch), under a free name reserved in the folder, through a temporary file renamed into place.
// Safe on any thread; it touches nothing but the file system.
class ImageFileWriter
{
public:
    struct Job
    {
        QImage image;
        FileFormat format = FileFormat::png;
        double scale = 1;
        QString folder;
        QString fileName;          // with extension; " 2", " 3", ... are added when it is taken
        bool createFolder = false; // with any missing parents; a failure shows in the write
    };

    // The path of the file written, or the Error of the step that failed (encoding, reserving the name,
    // writing). On failure nothing is left at the reserved name: neither the reservation nor a partial file.
    static Result<QString> write(const Job &job);

    struct Written
    {
        QString path;
        QByteArray bytes; // the file's content, for a caller that offers the same encoding elsewhere
    };
    // The same, also answering the bytes written.
    static Result<Written> writeKeepingBytes(const Job &job);
};

} // namespace quillo
