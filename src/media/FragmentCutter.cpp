// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FragmentCutter.h"

#include "core/UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillo {

namespace {

// How many boxes are walked between two looks at the clock.
constexpr int deadlineCheckSteps = 1024;

struct Box
{
    char type[5] = {};
    qint64 start = 0;
    qint64 end = 0; // -1 when the header is cut off or the box runs past the file
};

quint64 bigEndian(const unsigned char *bytes, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Every step of the walk moves forward: a box smaller than its own header (a size of 0 to 7, or a 64-bit
// size below 16) or one that runs past the end of the file ends the walk, whatever its size field says. The
// sizes are compared unsigned, so a huge one never turns into a step back.
Box readBox(int fd, qint64 at, qint64 fileSize)
{
    Box box;
    box.start = at;
    box.end = -1;
    unsigned char header[16];
    const ssize_t got = ::pread(fd, header, sizeof header, at);
    if (got < 8)
        return box;
    std::memcpy(box.type, header + 4, 4);
    quint64 size = bigEndian(header, 4);
    quint64 headerSize = 8;
    if (size == 1) {
        if (got < 16)
            return box;
        size = bigEndian(header + 8, 8);
        headerSize = 16;
    }
    // Size 0 means "to the end of the file": a box still being written.
    if (size < headerSize || size > quint64(fileSize - at))
        return box;
    box.end = at + qint64(size);
    return box;
}

// Where the last complete fragment (or the complete index) ends in the open file, and how many whole
// fragments come before that.
Result<FragmentCutter::Cut> walk(int fd, const QString &path, QDeadlineTimer deadline,
                                 const std::atomic_bool *stop)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return Error::untranslated(Error::kindOfErrno(errno), QStringLiteral("Cannot read %1").arg(path));
    const qint64 fileSize = info.st_size;

    qint64 at = 0;
    qint64 keep = -1;
    bool inFragment = false;
    FragmentCutter::Cut cut;
    for (qint64 step = 0; at < fileSize; ++step) {
        if (step % deadlineCheckSteps == 0) {
            if (stop && stop->load(std::memory_order_relaxed))
                return Error::cancelled();
            if (deadline.hasExpired())
                return Error::untranslated(
                    Error::Kind::failed, QStringLiteral("Gave up recovering %1: it took too long").arg(path));
        }
        const Box box = readBox(fd, at, fileSize);
        if (box.end < 0)
            break;
        const QByteArray type(box.type);
        if (type == "moov")
            keep = box.end;
        else if (type == "moof")
            inFragment = true;
        else if (type == "mdat" && inFragment && keep >= 0) {
            keep = box.end;
            inFragment = false;
            ++cut.fragments;
        } else if (type == "mfra" && keep >= 0)
            keep = box.end;
        at = box.end;
    }
    if (keep < 0)
        return Error::translated(Error::Kind::unreadable, "quillo::StreamWriter",
                                 "The movie cannot be recovered.");
    cut.size = keep;
    return cut;
}

UniqueFd openMovie(const QString &path, int mode)
{
    return UniqueFd(::open(QFile::encodeName(path).constData(), mode | O_CLOEXEC | O_NOFOLLOW));
}

Error cannotOpen(const QString &path)
{
    return Error::untranslated(Error::kindOfErrno(errno), QStringLiteral("Cannot open %1").arg(path));
}

} // namespace

Result<FragmentCutter::Cut> FragmentCutter::lastFragment(const QString &path, QDeadlineTimer deadline,
                                                         const std::atomic_bool *stop)
{
    const UniqueFd fd = openMovie(path, O_RDONLY);
    if (!fd)
        return cannotOpen(path);
    return walk(fd.get(), path, deadline, stop);
}

Result<FragmentCutter::Cut> FragmentCutter::cutToLastFragment(const QString &path, QDeadlineTimer deadline,
                                                              const std::atomic_bool *stop)
{
    const UniqueFd fd = openMovie(path, O_RDWR);
    if (!fd)
        return cannotOpen(path);
    const Result<Cut> cut = walk(fd.get(), path, deadline, stop);
    if (cut && ::ftruncate(fd.get(), cut->size) != 0)
        return Error::untranslated(Error::kindOfErrno(errno), QStringLiteral("Cannot cut %1").arg(path));
    return cut;
}

} // namespace quillo
