// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/BatchExportFile.h"

#include "core/FreeNameReservation.h"
#include "core/UniqueFd.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillo {

namespace {

constexpr const char *context = "quillo::BatchExportFile";
// A folder holding this many numbered copies of one name is not worth another try.
constexpr qint64 maxNumber = 999999;

Error failure(const QString &what, int code)
{
    return Error::translated(Error::kindOfErrno(code), context,
                             QT_TRANSLATE_NOOP("quillo::BatchExportFile", "Could not write “%1”: %2"), what,
                             qt_error_string(code));
}

} // namespace

struct BatchExportFile::State
{
    QString folder;
    UniqueFd folderFd;
    UniqueFd fd;
    QByteArray temporaryName; // empty when the file has no name
    bool published = false;

    ~State()
    {
        if (!published && !temporaryName.isEmpty() && folderFd)
            ::unlinkat(folderFd.get(), temporaryName.constData(), 0);
    }

    // Links the file under name; false with errno when it could not (EEXIST: the name is taken).
    bool linkAs(const QByteArray &name)
    {
        if (temporaryName.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd.get());
            return ::linkat(AT_FDCWD, self.constData(), folderFd.get(), name.constData(),
                            AT_SYMLINK_FOLLOW) == 0;
        }
        if (::renameat2(folderFd.get(), temporaryName.constData(), folderFd.get(), name.constData(),
                        RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the no-replace rename: a hard link is never made over an existing name.
        if (::linkat(folderFd.get(), temporaryName.constData(), folderFd.get(), name.constData(), 0) != 0)
            return false;
        ::unlinkat(folderFd.get(), temporaryName.constData(), 0);
        return true;
    }
};

Result<BatchExportFile> BatchExportFile::create(const QString &folder)
{
    auto state = std::make_shared<State>();
    state->folder = folder;
    state->folderFd.reset(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!state->folderFd)
        return failure(folder, errno);
    state->fd.reset(::openat(state->folderFd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    for (int attempt = 0; !state->fd && attempt < 100; ++attempt) {
        const QByteArray name =
            ".quillo-export-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + ".tmp";
        state->fd.reset(::openat(state->folderFd.get(), name.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (state->fd)
            state->temporaryName = name;
        else if (errno != EEXIST)
            return failure(folder, errno);
    }
    if (!state->fd)
        return failure(folder, EEXIST);
    return BatchExportFile(std::move(state));
}

Result<void> BatchExportFile::write(QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(m_state->fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failure(m_state->folder, written == 0 ? EIO : errno);
        done += written;
    }
    return {};
}

Result<void> BatchExportFile::finish()
{
    if (::fsync(m_state->fd.get()) != 0)
        return failure(m_state->folder, errno);
    return {};
}

Result<QString> BatchExportFile::publish(const QString &fileName)
{
    for (qint64 n = 1; n <= maxNumber; ++n) {
        const QString candidate = FreeNameReservation::numberedName(fileName, n);
        if (m_state->linkAs(QFile::encodeName(candidate))) {
            m_state->published = true;
            ::fsync(m_state->folderFd.get());
            return m_state->folder + u'/' + candidate;
        }
        if (errno != EEXIST)
            return failure(candidate, errno);
    }
    return failure(fileName, EEXIST);
}

} // namespace quillo
