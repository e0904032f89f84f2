// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ReadingUnion.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

QList<TextObservation> lines(const QStringList &texts)
{
    QList<TextObservation> result;
    for (const QString &text : texts)
        result.append({text, QRectF(0, 0.1 * double(result.size()), 1, 0.05), {}});
    return result;
}

TEST(ReadingUnionTest, KeepsTheFirstReadingAndEachLineOfTheSecondThatAddsAWord)
{
    const struct
    {
        const char *name;
        QStringList first;
        QStringList second;
        QStringList joined;
    } cases[] = {
        {"a word glued to a bar",
         {"[Jauarterly invoice 2024 for the northern warehouse", "(kay)"},
         {"Quarterly invoice 2024 for the northern,"},
         {"[Jauarterly invoice 2024 for the northern warehouse", "(kay)",
          "Quarterly invoice 2024 for the northern,"}},
        {"the same words in another case and signs",
         {"Total: 12 items"},
         {"total 12 ITEMS."},
         {"Total: 12 items"}},
        {"a word two lines add is added once",
         {"alpha"},
         {"alpha beta", "beta", "gamma"},
         {"alpha", "alpha beta", "gamma"}},
        {"nothing read the first way", {}, {"Only here"}, {"Only here"}},
        {"nothing read the second way", {"Only here"}, {}, {"Only here"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList joined;
        for (const TextObservation &line : ReadingUnion::join(lines(c.first), lines(c.second)))
            joined << line.text;
        EXPECT_EQ(joined, c.joined);
    }
}

} // namespace
} // namespace quillo
