// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RegularFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillo {

namespace {

constexpr const char *context = "quillo::RegularFile";

QString nameOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

Error cannotOpen(Error::Kind kind, const QString &path, const QString &userReason, const QString &reason)
{
    const char *text = QT_TRANSLATE_NOOP("quillo::RegularFile", "“%1” cannot be opened: %2");
    return {kind, QCoreApplication::translate(context, text).arg(nameOf(path), userReason),
            QString::fromUtf8(text).arg(nameOf(path), reason)};
}

// reason: marked with QT_TRANSLATE_NOOP in this context.
Error refused(const QString &path, const char *reason)
{
    return cannotOpen(Error::Kind::unreadable, path, QCoreApplication::translate(context, reason),
                      QString::fromUtf8(reason));
}

Error notRegular(const QString &path)
{
    return refused(path, QT_TRANSLATE_NOOP("quillo::RegularFile", "it is not a regular file"));
}

Error fromErrno(const QString &path, int code, RegularFile::Links links)
{
    if (code == ENOENT || code == ENOTDIR)
        return Error::translated(Error::Kind::notFound, context,
                                 QT_TRANSLATE_NOOP("quillo::RegularFile", "“%1” does not exist."),
                                 nameOf(path));
    // O_NOFOLLOW answers ELOOP for a link.
    if (code == ELOOP && links == RegularFile::Links::refuse)
        return refused(path, QT_TRANSLATE_NOOP("quillo::RegularFile", "it is a link"));
    const QString reason = QString::fromLocal8Bit(::strerror(code));
    return cannotOpen(Error::kindOfErrno(code), path, reason, reason);
}

} // namespace

Result<UniqueFd> RegularFile::open(const QString &path, Links links)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty())
        return fromErrno(path, ENOENT, links);
    struct stat status;
    const int looked =
        links == Links::follow ? ::stat(encoded.constData(), &status) : ::lstat(encoded.constData(), &status);
    if (looked != 0)
        return fromErrno(path, errno, links);
    if (S_ISLNK(status.st_mode))
        return fromErrno(path, ELOOP, links);
    if (!S_ISREG(status.st_mode))
        return notRegular(path);
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    UniqueFd fd(::open(encoded.constData(), flags));
    if (!fd)
        return fromErrno(path, errno, links);
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return notRegular(path);
    return fd;
}

Result<std::unique_ptr<QFile>> RegularFile::openFile(const QString &path, Links links)
{
    Result<UniqueFd> fd = open(path, links);
    if (!fd)
        return fd.error();
    auto file = std::make_unique<QFile>();
    // The QFile closes the descriptor from here on.
    if (!file->open(fd->get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return cannotOpen(Error::Kind::failed, path, file->errorString(), file->errorString());
    fd->release();
    return file;
}

Result<QByteArray> RegularFile::read(const QString &path, qint64 maxBytes, Links links)
{
    const Result<UniqueFd> fd = open(path, links);
    if (!fd)
        return fd.error();
    const Error tooLarge = refused(path, QT_TRANSLATE_NOOP("quillo::RegularFile", "it is too large"));
    struct stat status;
    if (::fstat(fd->get(), &status) != 0)
        return fromErrno(path, errno, links);
    if (status.st_size > maxBytes)
        return tooLarge;
    // One byte past the size seen: a file that grew meanwhile is read only up to the bound.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd->get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fromErrno(path, errno, links);
        if (got == 0)
            break;
        filled += got;
        if (filled > maxBytes)
            return tooLarge;
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, maxBytes + 1)));
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace quillo
