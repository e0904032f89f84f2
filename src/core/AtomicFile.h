// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QByteArray>
#include <QString>

namespace quillo {

// Whole-file replacement that never leaves a truncated or half-old file behind.
class AtomicFile
{
public:
    // Writes bytes to path via a temporary file in the same folder + fsync + rename. On any failure the file
    // at path is untouched and the temporary is removed; the Error says why ("Could not save “name”: reason",
    // kind from errno: diskFull for ENOSPC, EDQUOT and EFBIG). An existing
    // file keeps its permission bits; a new one gets 0666 minus the umask. A symlink at path is replaced by
    // the new file, never written through.
    static Result<void> write(const QString &path, const QByteArray &bytes);
};

} // namespace quillo
