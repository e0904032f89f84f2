// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quillo {

// Paths as text, without touching the file system beyond the current folder: the launcher names a file
// exactly as the agent's Qt side does (QDir::cleanPath, QFileInfo::absoluteFilePath).
struct PathText
{
    // "." and empty parts dropped, ".." taking its parent away (kept above the root), no trailing slash.
    // For absolute paths; others come back as they are.
    static std::string clean(std::string_view path);
    // path against the current folder, cleaned; a trailing slash stays.
    static std::string absolute(std::string_view path);
};

} // namespace quillo
