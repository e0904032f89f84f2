// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/RequestWords.h"

#include <algorithm>
#include <cstdlib>

namespace quillo {

bool RequestWords::isCaptureWord(std::string_view word)
{
    const auto words = capture();
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool RequestWords::acceptableToken(std::string_view token)
{
    if (token.empty() || token.size() > maxTokenLength)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::string RequestWords::tokenFromEnvironment()
{
    for (const char *name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const char *token = std::getenv(name);
        if (token && acceptableToken(token))
            return token;
    }
    return {};
}

} // namespace quillo
