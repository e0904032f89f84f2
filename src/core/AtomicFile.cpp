// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AtomicFile.h"

#include "core/UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace quillo {

namespace {

struct TempFile
{
    UniqueFd fd;
    QByteArray name;
};

Error failure(const QString &fileName, int code)
{
    return Error::translated(Error::kindOfErrno(code), "quillo::AtomicFile",
                             QT_TRANSLATE_NOOP("quillo::AtomicFile", "Could not save “%1”: %2"), fileName,
                             qt_error_string(code));
}

// A hidden, unpredictable name in the target's own folder, so the final rename never crosses file systems.
std::optional<TempFile> createTemp(int dirFd)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            ".quillo-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + ".tmp";
        UniqueFd fd(
            ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd)
            return TempFile{std::move(fd), name};
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

// The permission bits to give the new file: those of the file it replaces, if any. A new file keeps what
// open() gave it (0666 minus the umask).
std::optional<mode_t> existingMode(int dirFd, const QByteArray &name)
{
    struct stat st
    {
    };
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    return std::nullopt;
}

// Hands the temporary's writer to produce; on failure errno says why.
bool fill(int fd, const std::function<bool(const AtomicFile::Sink &)> &produce)
{
    int writeError = 0;
    const AtomicFile::Sink sink = [fd, &writeError](QByteArrayView piece) {
        if (writeError)
            return false;
        if (!writeAll(fd, piece))
            writeError = errno;
        return !writeError;
    };
    if (produce(sink) && !writeError)
        return true;
    errno = writeError ? writeError : ECANCELED;
    return false;
}

// Fills, flushes and renames the temporary over the target; on failure errno says why.
bool fillAndReplace(int dirFd, TempFile &temp, const QByteArray &name,
                    const std::function<bool(const AtomicFile::Sink &)> &produce)
{
    if (const std::optional<mode_t> mode = existingMode(dirFd, name);
        mode && ::fchmod(temp.fd.get(), *mode) != 0)
        return false;
    if (!fill(temp.fd.get(), produce) || ::fsync(temp.fd.get()) != 0 || temp.fd.close() != 0)
        return false;
    return ::renameat(dirFd, temp.name.constData(), dirFd, name.constData()) == 0;
}

} // namespace

Result<void> AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    return write(path, [&bytes](const Sink &sink) { return sink(bytes); });
}

Result<void> AtomicFile::write(const QString &path, const std::function<bool(const Sink &)> &produce)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const auto fail = [&](int code) { return failure(fileName.isEmpty() ? path : fileName, code); };
    if (fileName.isEmpty())
        return fail(EISDIR);
    const UniqueFd dirFd(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd)
        return fail(errno);
    std::optional<TempFile> temp = createTemp(dirFd.get());
    if (!temp)
        return fail(errno);
    if (!fillAndReplace(dirFd.get(), *temp, QFile::encodeName(fileName), produce)) {
        const int code = errno;
        ::unlinkat(dirFd.get(), temp->name.constData(), 0);
        return fail(code);
    }
    // Makes the rename itself durable; the new content is complete either way.
    ::fsync(dirFd.get());
    return {};
}

} // namespace quillo
