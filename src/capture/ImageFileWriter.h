// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"

#include <QImage>
#include <QString>

#include <optional>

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

    struct Outcome
    {
        std::optional<QString> path; // the file written; none on failure
        QString error;               // why, for the log
    };

    // On failure nothing is left at the reserved name: neither the reservation nor a partial file.
    static Outcome write(const Job &job);
};

} // namespace quillo
