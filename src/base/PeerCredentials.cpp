// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace quillo {

bool PeerCredentials::peerIsCurrentUser(int socketDescriptor)
{
    if (socketDescriptor < 0)
        return false;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    return credentials.uid == getuid();
}

} // namespace quillo
