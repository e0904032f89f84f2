// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillo {

struct HistoryItem;

// The excerpt of recognised text a history tile shows under a match that its name and application do not
// explain: the text flattened to one line (lines joined by " · ", empty ones left out), from 24 characters
// before the first term found only in the text to 80 after it, with every term's occurrences marked for
// strong emphasis in the accent colour. Characters are counted as the user sees them (grapheme clusters),
// and matches ignore case and diacritics yet are marked as the text writes them.
struct SearchSnippet
{
    struct Span
    {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Span &) const = default;
    };

    QString text;
    QList<Span> strong; // in order, not overlapping

    static constexpr int charactersBefore = 24;
    static constexpr int charactersAfter = 80;

    // None when the item has no text, there are no terms, every term occurs in the name or application,
    // or the first term that does not is missing from the text too.
    static std::optional<SearchSnippet> make(const HistoryItem &item, const QStringList &terms);
    // The text as one line: its non-empty lines joined by " · ".
    static QString flatten(const QString &text);

    // The excerpt as a line of available width (as width measures it) shows it: when the lead-in would push
    // the first marked term past the end, the excerpt starts later (after "…"), so that the term stays whole
    // in view.
    SearchSnippet keepingFirstMatchWithin(int available,
                                          const std::function<int(const QString &)> &width) const;
};

} // namespace quillo
