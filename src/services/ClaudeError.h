// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClaudeUsage.h"

#include <QString>

#include <optional>

namespace quillo {

// Why an Ask Claude question failed, with the text the window shows for it. A failure of the transport in
// the middle of an answer is an http failure with status 0 and the transport's own words; an answer whose
// stream closed before its end is interrupted, and one the user stopped is stopped (the text received so
// far stays shown for both, and both may be asked again).
struct ClaudeError
{
    enum class Kind {
        limitReached,
        http,
        refused,
        busy,
        offline,
        noServer,
        interrupted,
        stopped,
        keyRefused
    };

    Kind kind = Kind::offline;
    std::optional<ClaudeUsage> usage; // limitReached: the figures the server sent, if any
    int status = 0;                   // http, keyRefused
    QString message;                  // http: the server's message; refused: the explanation

    static ClaudeError limitReached(std::optional<ClaudeUsage> figures);
    static ClaudeError http(int status, QString message);
    static ClaudeError refused(QString explanation);
    static ClaudeError busy();
    static ClaudeError offline();
    // This build has no address for the maker's server.
    static ClaudeError noServer();
    static ClaudeError interrupted();
    static ClaudeError stopped();
    // The server did not accept the account key, or wants one (401, 403).
    static ClaudeError keyRefused(int status);

    bool operator==(const ClaudeError &other) const = default;

    // An answer cut short: what arrived is shown, marked, kept out of the conversation and can be retried.
    bool cutShort() const { return kind == Kind::interrupted || kind == Kind::stopped; }

    // The user-facing text (plain text; it may hold the server's words).
    QString description() const;
};

} // namespace quillo
