// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/WritingMarker.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillo {

QString WritingMarker::pathFor(const QString &moviePath)
{
    return moviePath + QStringLiteral(".writing");
}

Result<WritingMarker> WritingMarker::acquire(const QString &moviePath)
{
    const QString path = pathFor(moviePath);
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd)
        return Error::untranslated(Error::kindOfErrno(errno), QStringLiteral("Cannot create %1").arg(path));
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Error::untranslated(Error::Kind::invalid,
                                   QStringLiteral("%1 is being written").arg(moviePath));
    return WritingMarker(path, std::move(fd));
}

bool WritingMarker::isHeld(const QString &markerPath)
{
    UniqueFd fd(::open(QFile::encodeName(markerPath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd)
        return false;
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

void WritingMarker::release()
{
    if (!m_fd)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    m_fd.reset();
}

} // namespace quillo
