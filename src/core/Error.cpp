// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Error.h"

#include "core/Logging.h"

#include <cerrno>

namespace quillo {

Error Error::unexpected(const char *what)
{
    const QString detail =
        QStringLiteral("unexpected failure: %1")
            .arg(what ? QString::fromLocal8Bit(what) : QStringLiteral("unknown exception"));
    qCWarning(lcCore).noquote() << QStringLiteral("Quillo: ") + detail;
    return {Kind::failed, QCoreApplication::translate("quillo::Error", "Something went wrong unexpectedly."),
            detail};
}

Error Error::cancelled()
{
    return {Kind::cancelled, QString(), QStringLiteral("cancelled")};
}

Error::Kind Error::kindOfErrno(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return Kind::notFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return Kind::permissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Kind::diskFull;
    default:
        return Kind::failed;
    }
}

} // namespace quillo
