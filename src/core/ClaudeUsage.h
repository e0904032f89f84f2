// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillo {

// The user's Ask Claude question quota as the maker's server reports it. Compared field by field.
struct ClaudeUsage
{
    bool unlimited = false;
    qint64 allowance = 0; // questions per month
    qint64 remaining = 0; // left this month
    qint64 credits = 0;   // extra questions on top of the allowance
    std::optional<QDateTime> resetsAt;

    bool operator==(const ClaudeUsage &other) const = default;

    // "12 of 60 questions left this month, plus 5 extra"; "Unlimited questions".
    QString summary() const;

    // The day a reset falls on, as the wide month name and the day ("May 1" in English) in the user's
    // locale, computed in UTC so that a reset at midnight UTC shows the same day everywhere.
    static QString resetDateText(const QDateTime &when);
};

} // namespace quillo
