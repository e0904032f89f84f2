// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/HandOverClient.h"

#include "base/HandOverMessage.h"
#include "base/PeerCredentials.h"
#include "base/PrivateFolder.h"
#include "base/UniqueFd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;

// Waits up to the deadline for events on fd; false on a timeout or an error.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(left.count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

UniqueFd connectTo(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return {};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return {};
    // A full backlog blocks a Unix socket's connect; this bounds the wait.
    const timeval timeout{HandOverMessage::connectTimeoutMs / 1000,
                          (HandOverMessage::connectTimeoutMs % 1000) * 1000};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int connected = -1;
    do {
        connected = ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0 || ::fcntl(socket.get(), F_SETFL, O_NONBLOCK) != 0)
        return {};
    return socket;
}

bool writeAll(int fd, std::string_view data, Clock::time_point deadline)
{
    while (!data.empty()) {
        // No SIGPIPE when the instance drops the message: that is an answer of its own.
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(std::size_t(sent));
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else if (!waitFor(fd, POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

// The reply up to its line's end; none on a timeout, an error or a reply longer than any answer.
std::optional<std::string> readLine(int fd, Clock::time_point deadline)
{
    std::string reply;
    while (reply.empty() || reply.back() != '\n') {
        char buffer[512];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            reply.append(buffer, std::size_t(got));
            if (reply.size() > HandOverMessage::maxRefusalSize)
                return std::nullopt;
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            return reply; // closed: whatever came is the whole reply
        } else if (!waitFor(fd, POLLIN, deadline)) {
            return std::nullopt;
        }
    }
    return reply;
}

} // namespace

std::optional<std::string> HandOverClient::send(const std::string &folder, std::string_view message)
{
    if (!PrivateFolder::openPrivate(folder))
        return std::nullopt;
    const UniqueFd socket = connectTo(folder + '/' + std::string(HandOverMessage::socketName));
    if (!socket || !PeerCredentials::peerIsCurrentUser(socket.get()))
        return std::nullopt;
    if (!writeAll(socket.get(), message,
                  Clock::now() + std::chrono::milliseconds(HandOverMessage::replyTimeoutMs)))
        return std::nullopt;
    const std::optional<std::string> reply =
        readLine(socket.get(), Clock::now() + std::chrono::milliseconds(HandOverMessage::replyTimeoutMs));
    if (!reply)
        return std::nullopt;
    const std::string_view line = *reply;
    if (line == HandOverMessage::acknowledgement)
        return std::string();
    if (line.starts_with(HandOverMessage::refusalPrefix) && line.ends_with('\n'))
        return std::string(line.substr(HandOverMessage::refusalPrefix.size(),
                                       line.size() - HandOverMessage::refusalPrefix.size() - 1));
    return std::nullopt;
}

} // namespace quillo
