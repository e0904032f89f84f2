// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillo {

// A later start's end of the hand-over (HandOverMessage), on plain POSIX sockets so that the launcher
// needs no Qt: one attempt, without the instance lock. It speaks only through a private folder of ours
// (PrivateFolder) and only to a peer of the same user (the kernel's word, SO_PEERCRED), so a socket
// planted by someone else never receives the request.
class HandOverClient
{
public:
    HandOverClient() = delete;

    // Sends message to the instance listening in folder. Answers its reply: empty when it took the request,
    // else its reason for refusing the command; none when no instance answered (no socket, a folder or
    // peer that fails the checks, no reply in time, a message it dropped).
    static std::optional<std::string> send(const std::string &folder, std::string_view message);
};

} // namespace quillo
