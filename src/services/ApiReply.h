// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

namespace quillo {

// What came back from a server. status is 0 when no HTTP answer came (no connection, time-out,
// no server configured); then there is no body either.
struct ApiReply
{
    ApiReply() = default;
    ApiReply(int status, std::optional<QByteArray> body, bool bodyTooLarge = false)
        : status(status), body(std::move(body)), bodyTooLarge(bodyTooLarge)
    {
    }

    int status = 0;
    std::optional<QByteArray> body;
    // The answer was longer than the client reads; it was cut off and has no body.
    bool bodyTooLarge = false;
    // Without an HTTP answer: the network layer's description of what went wrong.
    QString transportError;
    // Without an HTTP answer: the request was cancelled on purpose (ReplyReader::cancel).
    bool cancelled = false;

    bool reached() const { return status != 0; }

    // An upload cancelled before its request was made.
    static ApiReply cancelledReply()
    {
        ApiReply reply;
        reply.cancelled = true;
        return reply;
    }
};

} // namespace quillo
