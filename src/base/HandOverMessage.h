// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillo {

// The hand-over's protocol between a later start and the running instance, on a local socket in the
// instance folder: the start sends one line of compact JSON, {"open":[PATH...]} or
// {"capture":WORD,"token":TOKEN} (no token when the start had none); the instance answers "ok\n", or
// "refused REASON\n" when it cannot carry the command out, or closes without a word on a malformed line.
// The running instance's reader (Qt JSON) accepts only this exact form for a command.
struct HandOverMessage
{
    static constexpr std::string_view socketName = "instance.socket";
    static constexpr std::string_view acknowledgement = "ok\n";
    // Followed by the reason, on the same line.
    static constexpr std::string_view refusalPrefix = "refused ";
    static constexpr std::size_t maxRefusalSize = 2048;
    // A longer line is dropped unread.
    static constexpr std::size_t maxMessageSize = 1024 * 1024;
    static constexpr int connectTimeoutMs = 1000;
    // For the message to go out, and again for the answer; the instance drops a peer that takes longer.
    static constexpr int replyTimeoutMs = 5000;

    // paths as UTF-8; what is not valid UTF-8 is sent as U+FFFD.
    static std::string files(const std::vector<std::string> &paths);
    static std::string command(std::string_view word, std::string_view token);
};

} // namespace quillo
