// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PathText.h"

#include <unistd.h>

#include <vector>

namespace quillo {

std::string PathText::clean(std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return std::string(path);
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, end - at);
        if (part == "..") {
            // As Qt's: a ".." above the root stays.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    if (parts.empty())
        return "/";
    std::string cleaned;
    for (const std::string_view part : parts) {
        cleaned += '/';
        cleaned += part;
    }
    return cleaned;
}

std::string PathText::absolute(std::string_view path)
{
    std::string joined;
    if (path.empty() || path.front() != '/') {
        std::string folder(4096, '\0');
        if (!::getcwd(folder.data(), folder.size()))
            return std::string(path); // as Qt: without a current folder the path stays relative
        joined = folder.c_str();
        if (!path.empty() && path != ".") {
            if (joined.back() != '/')
                joined += '/';
            joined += path;
        }
    } else {
        joined = path;
    }
    if (joined == "/")
        return joined;
    std::string cleaned = clean(joined);
    if (joined.back() == '/')
        cleaned += '/';
    return cleaned;
}

} // namespace quillo
