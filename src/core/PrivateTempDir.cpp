// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PrivateTempDir.h"
#include "core/NoFollowRemoval.h"

#include "base/PrivateFolder.h"
#include "core/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillo {

namespace {

constexpr const char *context = "quillo::PrivateTempDir";

// Why an existing entry cannot be opened as a private folder.
Error refusal(const QString &path, int openErrno)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return Error::translated(
                Error::Kind::permissionDenied, context,
                QT_TRANSLATE_NOOP("quillo::PrivateTempDir",
                                  "The temporary folder “%1” is a symbolic link; refusing to use it."),
                path);
        if (!S_ISDIR(st.st_mode))
            return Error::translated(
                Error::Kind::invalid, context,
                QT_TRANSLATE_NOOP("quillo::PrivateTempDir", "“%1” exists and is not a folder."), path);
    }
    return Error::translated(
        Error::kindOfErrno(openErrno), context,
        QT_TRANSLATE_NOOP("quillo::PrivateTempDir", "The temporary folder “%1” cannot be opened: %2"), path,
        qt_error_string(openErrno));
}

UniqueFd openDirectoryNoFollow(int dirFd, const char *name)
{
    return UniqueFd(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace

QString PrivateTempDir::defaultPath()
{
    const QString runtime = QFile::decodeName(PrivateFolder::ownRuntimeFolder().c_str());
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("quillo"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/quillo/tmp");
}

QString PrivateTempDir::diskPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/quillo/spill");
}

QString PrivateTempDir::instancePath()
{
    const QByteArray cache =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    return QFile::decodeName(PrivateFolder::instancePath(cache.toStdString()).c_str());
}

Result<QString> PrivateTempDir::prepare(const QString &path)
{
    if (path.isEmpty())
        return Error::translated(
            Error::Kind::invalid, context,
            QT_TRANSLATE_NOOP("quillo::PrivateTempDir", "No temporary folder was given."));
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    const QString parent = QFileInfo(absolute).path();
    if (!QDir().mkpath(parent))
        return Error::translated(
            Error::Kind::failed, context,
            QT_TRANSLATE_NOOP("quillo::PrivateTempDir", "The folder “%1” cannot be created."), parent);
    const QByteArray encoded = QFile::encodeName(absolute);
    if (::mkdir(encoded.constData(), PrivateFolder::mode) != 0 && errno != EEXIST) {
        const int code = errno;
        return Error::translated(
            Error::kindOfErrno(code), context,
            QT_TRANSLATE_NOOP("quillo::PrivateTempDir", "The temporary folder “%1” cannot be created: %2"),
            absolute, qt_error_string(code));
    }
    // Everything below goes through the descriptor, so a swap of the entry after the check changes nothing.
    const UniqueFd fd(::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return refusal(absolute, errno);
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0 || PrivateFolder::standing(st) == PrivateFolder::Standing::notOwned)
        return Error::translated(
            Error::Kind::permissionDenied, context,
            QT_TRANSLATE_NOOP("quillo::PrivateTempDir", "The temporary folder “%1” belongs to another user."),
            absolute);
    if (PrivateFolder::standing(st) == PrivateFolder::Standing::notPrivate &&
        ::fchmod(fd.get(), PrivateFolder::mode) != 0) {
        const int code = errno;
        return Error::translated(Error::kindOfErrno(code), context,
                                 QT_TRANSLATE_NOOP("quillo::PrivateTempDir",
                                                   "The temporary folder “%1” cannot be made private: %2"),
                                 absolute, qt_error_string(code));
    }
    return absolute;
}

bool PrivateTempDir::clean(const QString &path)
{
    const UniqueFd fd = openDirectoryNoFollow(AT_FDCWD, QFile::encodeName(path).constData());
    return fd && NoFollowRemoval::removeContents(fd.get());
}

} // namespace quillo
