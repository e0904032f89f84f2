// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QString>

namespace quillo {

// Takes a free file name in a folder so that two writers can never pick the same one.
class FreeNameReservation
{
public:
    // Exclusively creates (O_EXCL) folder/fileName as an empty file; when the name is taken (file, folder,
    // dangling link or anything else) tries "base 2.ext", "base 3.ext", ... in order, with no upper limit,
    // and answers the path it created. An Error when the folder is missing (notFound) or unwritable
    // (permissionDenied, diskFull), or when fileName is not a single path component (invalid). Callers then
    // AtomicFile::write over the reserved path, and remove the reservation if they fail.
    static Result<QString> reserve(const QString &folder, const QString &fileName);

    // The candidate name for number n (1 = fileName itself): base + " " + n + "." + extension, where the
    // extension is what follows the last dot.
    static QString numberedName(const QString &fileName, qint64 n);
};

} // namespace quillo
