// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClaudeUsage.h"

#include <QString>

#include <optional>

namespace quillo {

// Why an Ask Claude question failed, with the text the window shows for it. A failure of the transport in
// the middle of an answer is an http failure with status 0 and the transport's own words.
struct ClaudeError
{
    enum class Kind { limitReached, http, refused, busy, offline };

    Kind kind = Kind::offline;
    std::optional<ClaudeUsage> usage; // limitReached: the figures the server sent, if any
    int status = 0;                   // http
    QString message;                  // http: the server's message; refused: the explanation

    static ClaudeError limitReached(std::optional<ClaudeUsage> figures);
    static ClaudeError http(int status, QString message);
    static ClaudeError refused(QString explanation);
    static ClaudeError busy();
    static ClaudeError offline();

    bool operator==(const ClaudeError &other) const = default;

    // The user-facing text (plain text; it may hold the server's words).
    QString description() const;
};

} // namespace quillo
