// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/UniqueFd.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace quillo {

// Files that come from outside (handed over, dropped, chosen, or a store's own file someone replaced) opened
// without ever waiting on them: only a regular file is opened, so a FIFO, a device, a socket or a folder is
// refused at once instead of blocking the open or feeding a read without end. The kind is looked at before
// the open (opening some devices does something by itself) and again on the open descriptor (the entry may
// have been swapped between the two).
//
// Errors name the file as a user sees it: "“name” does not exist." (notFound), else "“name” cannot be
// opened: reason" with kind permissionDenied (EACCES, EPERM), unreadable (not a regular file, a refused
// link, larger than the bound) or the errno's kind.
class RegularFile
{
public:
    enum class Links {
        follow, // a file the user named may be a link to one
        refuse, // a store's own file: a link is refused, never read through
    };

    static Result<UniqueFd> open(const QString &path, Links links);
    // The same, as a QFile open for reading that owns the descriptor.
    static Result<std::unique_ptr<QFile>> openFile(const QString &path, Links links);
    // The whole content, never more than maxBytes + 1 bytes read into memory: a longer file (one that grew
    // while it was read among them) is refused.
    static Result<QByteArray> read(const QString &path, qint64 maxBytes, Links links);
};

} // namespace quillo
