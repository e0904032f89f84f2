// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// Who is at the other end of a local socket, as the kernel reports it (SO_PEERCRED), so that a server can
// refuse peers of other users even when the socket file's permissions were changed behind its back.
class PeerCredentials
{
public:
    PeerCredentials() = delete;

    // True only when the kernel names the current user as the peer of the connected socket fd.
    static bool peerIsCurrentUser(int socketDescriptor);
};

} // namespace quillo
