// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FreeNameReservation.h"

#include "core/UniqueFd.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quillo {

namespace {

bool isSingleComponent(const QString &fileName)
{
    return !fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String("..") &&
           !fileName.contains(QLatin1Char('/')) && !fileName.contains(QChar(0));
}

constexpr const char *context = "quillo::FreeNameReservation";

} // namespace

QString FreeNameReservation::numberedName(const QString &fileName, qint64 n)
{
    if (n <= 1)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString number = QLatin1Char(' ') + QString::number(n);
    if (dot < 0)
        return fileName + number;
    return fileName.left(dot) + number + fileName.mid(dot);
}

Result<QString> FreeNameReservation::reserve(const QString &folder, const QString &fileName)
{
    if (!isSingleComponent(fileName))
        return Error::translated(
            Error::Kind::invalid, context,
            QT_TRANSLATE_NOOP("quillo::FreeNameReservation", "“%1” is not a valid file name."), fileName);
    const UniqueFd dirFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) {
        const int code = errno;
        return Error::translated(
            Error::kindOfErrno(code), context,
            QT_TRANSLATE_NOOP("quillo::FreeNameReservation", "The folder “%1” cannot be used: %2"), folder,
            qt_error_string(code));
    }
    // O_EXCL makes the check and the claim one step: of two writers asking at once, only one gets a name.
    // EEXIST covers files, folders and links alike, so anything already there counts as taken.
    for (qint64 n = 1;; ++n) {
        const QString candidate = numberedName(fileName, n);
        int fd = -1;
        do {
            fd = ::openat(dirFd.get(), QFile::encodeName(candidate).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ::close(fd);
            return QDir(folder).filePath(candidate);
        }
        if (errno != EEXIST) {
            const int code = errno;
            return Error::translated(
                Error::kindOfErrno(code), context,
                QT_TRANSLATE_NOOP("quillo::FreeNameReservation", "Could not create “%1”: %2"), candidate,
                qt_error_string(code));
        }
    }
}

} // namespace quillo
