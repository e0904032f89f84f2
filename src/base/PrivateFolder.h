// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/UniqueFd.h"

#include <sys/stat.h>

#include <string>

namespace quillo {

// The rules of our per-user private folders (the temporary folder, the running instance's folder): a real
// directory, never a symlink, owned by the current user, mode 0700. core/PrivateTempDir creates and
// repairs them; the launcher only reads them, and never speaks through a folder that breaks a rule.
struct PrivateFolder
{
    static constexpr mode_t mode = 0700;

    enum class Standing { ok, notOwned, notPrivate };
    // What the folder's own status (from fstat on a descriptor opened without following links) says.
    static Standing standing(const struct stat &status);

    // path is a directory (not a link) of ours that we may write in.
    static bool isOwnDirectory(const std::string &path);
    // $XDG_RUNTIME_DIR when it is set, absolute and our own directory; else empty.
    static std::string ownRuntimeFolder();
    // The desktop's cache folder as Qt names it: $XDG_CACHE_HOME when set, else $HOME/.cache.
    static std::string cacheFolder();
    // Where the running instance's socket and lock sit: <runtime folder>/quillo-instance, else
    // <cacheFolder>/quillo/quillo-instance (beside the temporary folder, which is emptied at start and quit).
    static std::string instancePath(const std::string &cacheFolder);

    // The folder opened without following a link, when it is ours and private; else an invalid descriptor.
    static UniqueFd openPrivate(const std::string &path);
};

} // namespace quillo
