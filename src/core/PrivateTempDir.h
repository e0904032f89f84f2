// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QString>

namespace quillo {

// The per-user private folder for temporary files. Never a predictable name in the shared /tmp:
// other users must not be able to read our captures or plant links where we write.
class PrivateTempDir
{
public:
    // $XDG_RUNTIME_DIR/quillo when XDG_RUNTIME_DIR is set and usable (an existing directory of ours, not a
    // symlink), else <GenericCacheLocation>/quillo/tmp.
    static QString defaultPath();
    // <GenericCacheLocation>/quillo/spill: for what is moved out of memory to wait on disk (the runtime
    // folder usually lies in memory itself). Emptied at start and at quit like the temporary folder.
    static QString diskPath();
    // Where the running instance's socket and lock sit: beside the temporary folder, not in it, since that
    // one is emptied at start and at quit.
    static QString instancePath();

    // Creates the folder with mode 0700 (parents as needed) or checks an existing one: a real directory
    // (never a symlink), owned by the current user, mode forced to 0700. Answers the absolute path, or the
    // Error (permissionDenied for a link or a folder of another user).
    static Result<QString> prepare(const QString &path);

    // Removes everything inside the folder (called once at start) and keeps the folder. Symlinks inside are
    // removed as links, never followed; a folder that is itself a symlink is refused. False when something
    // could not be removed.
    static bool clean(const QString &path);
};

} // namespace quillo
