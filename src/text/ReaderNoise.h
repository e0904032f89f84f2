// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace quillo {

// Undoes what the text engine typically does to tokens in small monospace text, so that the secret rules
// still see them: spaces put after or before punctuation inside a token ("ops. team@example. com",
// "sk-proj -abc"), "I" of a fixed upper-case prefix read as "T", "1" or "l" ("AKTA…"), and the underscore of
// a source-host token read as a space or lost ("ghp abc…", "ghpabc…", "ghp abc… def…"), and a prefixed token
// broken at a space ("ghp_abc… def…"). Pure.
class ReaderNoise
{
public:
    struct Mended
    {
        QString text;
        // For every UTF-16 unit of text, the unit of the reading it stands for (an inserted unit stands for
        // the one before it).
        QList<qsizetype> origin;
    };

    ReaderNoise() = delete;

    // The reading mended; its text equals the reading when there is nothing to mend.
    static Mended mend(const QString &reading);
    // The units of the reading that [from, to) of the mended text stands for.
    static std::pair<qsizetype, qsizetype> originalRange(const Mended &mended, qsizetype from, qsizetype to);
};

} // namespace quillo
