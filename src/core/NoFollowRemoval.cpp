// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NoFollowRemoval.h"

#include "core/UniqueFd.h"

#include <QByteArray>
#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace quillo::NoFollowRemoval {

namespace {

// The entry names of an open folder; read fully before anything is removed, as removing entries while
// reading a directory stream may skip some.
std::optional<QList<QByteArray>> entryNames(int dirFd)
{
    UniqueFd copy(::dup(dirFd));
    if (!copy)
        return std::nullopt;
    DIR *dir = ::fdopendir(copy.get());
    if (!dir)
        return std::nullopt;
    static_cast<void>(copy.release());
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

bool removeContents(int dirFd)
{
    const std::optional<QList<QByteArray>> names = entryNames(dirFd);
    if (!names)
        return false;
    bool ok = true;
    for (const QByteArray &name : *names)
        ok = removeEntry(dirFd, name.constData()) && ok;
    return ok;
}

bool removeEntry(int parentFd, const char *name)
{
    struct stat st
    {
    };
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    // A symlink is removed as a link: its target, wherever it is, stays.
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
    const UniqueFd child(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const bool emptied = child && removeContents(child.get());
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && emptied;
}

} // namespace quillo::NoFollowRemoval
