// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace quillo {

// Undoes what the text engine typically does to tokens in small monospace text, so that the secret rules
// still see them: spaces put after or before punctuation inside a token ("ops. team@example. com",
// "sk-proj -abc"), "I" of a fixed prefix read as "T", "1" or "l" ("AKTA…", "Alza…"), the "s" of a
// key's prefix read as "5" ("5k-proj-…"), the "g" of a source-host token read as "c" or "a" ("chp_…"),
// its underscore read as a space or lost ("ghp abc…", "ghpabc…", "ghp abc… def…"), a prefixed token broken at
// a space ("ghp_abc… def…"), a letter read as a look-alike sign ("4¥0x9"), a signed web token broken at
// blanks with its full stops read as commas ("eyJhbG…J9, eyJzdW…"), and an address's "@" read as a letter
// ("dana.kimGmailbox,org"). Pure.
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
    // The reading mended, then the letters and signs the engine reads for digits in small or faint text
    // ("O", "@" for 0, "l", "i" for 1, "$", "S" for 5, "B" for 8) put back as digits where a digit stands
    // on one side and no letter on the other ("ssh deploy@l0.88.173.93", "$73-62-2106", "13@ 4905"). The
    // same length as mend(reading); only for the rules of numbers.
    static Mended mendDigits(const QString &reading);
    // The common top-level domains, as alternatives of a regular expression ("com|org|…"): an address found
    // through the engine's noise must end in one.
    static const QString &topLevelDomains();
    // The units of the reading that [from, to) of the mended text stands for.
    static std::pair<qsizetype, qsizetype> originalRange(const Mended &mended, qsizetype from, qsizetype to);
};

} // namespace quillo
