// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/PreferenceTypes.h"

#include <QImage>
#include <QString>

#include <optional>

class QMimeData;

namespace quillo {

// The rules by which an editor writes its picture out: which file a save goes to and in which type, and
// how a file is replaced without ever leaving a truncated one.
class EditorOutput
{
public:
    EditorOutput() = delete;

    // The type a file name says: "png"; "jpg" or "jpeg"; "heic"; "tif" or "tiff" (any case). None for
    // any other name.
    static std::optional<FileFormat> formatOfName(const QString &path);
    // A name chosen in the save panel that says no type of ours gets ".png", so that its bytes and its
    // name agree.
    static QString pathWithType(const QString &path);
    // Whether file lies directly in folder (both made absolute and clean; links resolved where they exist).
    static bool isDirectlyIn(const QString &file, const QString &folder);
    // Encodes the image in format (JPEG flattened onto white, 72 x scale dots per inch) and replaces the file
    // at path whole through a temporary file and a rename; on failure the old file is untouched.
    static Result<QString> replaceFile(const QImage &image, FileFormat format, double scale,
                                       const QString &path);
    // Whether a copy left something on the clipboard: an image or a file.
    static bool holdsCopy(const QMimeData *data);
};

} // namespace quillo
