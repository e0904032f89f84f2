// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PrivateFolder.h"

#include "base/PathText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace quillo {

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

PrivateFolder::Standing PrivateFolder::standing(const struct stat &status)
{
    if (status.st_uid != ::geteuid())
        return Standing::notOwned;
    return (status.st_mode & 07777) == mode ? Standing::ok : Standing::notPrivate;
}

bool PrivateFolder::isOwnDirectory(const std::string &path)
{
    struct stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string PrivateFolder::ownRuntimeFolder()
{
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    return !runtime.empty() && runtime.front() == '/' && isOwnDirectory(runtime) ? runtime : std::string();
}

std::string PrivateFolder::cacheFolder()
{
    const std::string cache = environment("XDG_CACHE_HOME");
    if (!cache.empty())
        return cache;
    const std::string home = environment("HOME");
    return PathText::clean(home.empty() ? "/" : home) + "/.cache";
}

std::string PrivateFolder::instancePath(const std::string &cacheFolder)
{
    const std::string runtime = ownRuntimeFolder();
    return PathText::absolute(runtime.empty() ? cacheFolder + "/quillo" : runtime) + "/quillo-instance";
}

UniqueFd PrivateFolder::openPrivate(const std::string &path)
{
    UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status
    {
    };
    if (!folder || ::fstat(folder.get(), &status) != 0 || standing(status) != Standing::ok)
        return {};
    return folder;
}

} // namespace quillo
