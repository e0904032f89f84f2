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
    if (size == 1) {
        if (got < 16)
            return box;
        size = bigEndian(header + 8, 8);
    }
    // Size 0 means "to the end of the file": a box still being written.
    if (size < 8 || qint64(size) > fileSize - at)
        return box;
    box.end = at + qint64(size);
    return box;
}

} // namespace

Result<FragmentCutter::Cut> FragmentCutter::cutToLastFragment(const QString &path)
{
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!fd)
        return Error::untranslated(Error::kindOfErrno(errno), QStringLiteral("Cannot open %1").arg(path));
    struct stat info
    {
    };
    ::fstat(fd.get(), &info);
    const qint64 fileSize = info.st_size;

    qint64 at = 0;
    qint64 keep = -1;
    bool inFragment = false;
    Cut cut;
    while (at < fileSize) {
        const Box box = readBox(fd.get(), at, fileSize);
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
    if (keep < fileSize && ::ftruncate(fd.get(), keep) != 0)
        return Error::untranslated(Error::kindOfErrno(errno), QStringLiteral("Cannot cut %1").arg(path));
    cut.size = keep;
    return cut;
}

} // namespace quillo
