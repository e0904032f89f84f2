// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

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

    // Takes the next piece of content; answers false once a write failed (errno says why).
    using Sink = std::function<bool(QByteArrayView)>;
    // Same, with content that is made while it is written: produce hands its pieces to the sink in order and
    // answers whether it made all of them. When it answers false (the sink's errno, else ECANCELED) the file
    // at path is untouched, as above.
    static Result<void> write(const QString &path, const std::function<bool(const Sink &)> &produce);
};

} // namespace quillo
