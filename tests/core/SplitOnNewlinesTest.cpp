// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Line splitting shared by the history excerpts and the custom endpoint's header lines.
#include "core/SplitOnNewlines.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

struct SplitCase
{
    const char *name;
    QString text;
    qsizetype maxSplits;
    bool omitEmpty;
    QStringList pieces;
};

TEST(SplitOnNewlines, Table)
{
    const QString ls(QChar(0x2028));
    const QString ps(QChar(0x2029));
    const QString nel(QChar(0x0085));
    const SplitCase cases[] = {
        {"plain LF", QStringLiteral("a\nb"), -1, false, {"a", "b"}},
        {"CR LF splits once", QStringLiteral("a\r\nb"), -1, false, {"a", "b"}},
        {"lone CR", QStringLiteral("a\rb"), -1, false, {"a", "b"}},
        {"LF CR is two breaks", QStringLiteral("a\n\rb"), -1, false, {"a", "", "b"}},
        {"CR CR LF", QStringLiteral("a\r\r\nb"), -1, false, {"a", "", "b"}},
        {"VT, FF and NEL",
         QStringLiteral("a\vb\fc") + nel + QStringLiteral("d"),
         -1,
         false,
         {"a", "b", "c", "d"}},
        {"line and paragraph separators",
         QStringLiteral("a") + ls + QStringLiteral("b") + ps + QStringLiteral("c"),
         -1,
         false,
         {"a", "b", "c"}},
        {"tab and space are no breaks", QStringLiteral("a\tb c"), -1, false, {"a\tb c"}},
        {"empty text", QString(), -1, false, {""}},
        {"empty text, omitting", QString(), -1, true, {}},
        {"only breaks", QStringLiteral("\n\r\n"), -1, false, {"", "", ""}},
        {"only breaks, omitting", QStringLiteral("\n\r\n"), -1, true, {}},
        {"empties kept at both ends", QStringLiteral("\na\n\nb\n"), -1, false, {"", "a", "", "b", ""}},
        {"empties left out", QStringLiteral("\na\n\nb\n"), -1, true, {"a", "b"}},
        {"no splits", QStringLiteral("a\nb"), 0, false, {"a\nb"}},
        {"one split keeps the rest whole", QStringLiteral("a\nb\nc"), 1, false, {"a", "b\nc"}},
        {"limit above the count", QStringLiteral("a\nb"), 5, false, {"a", "b"}},
        {"skipped empties do not count", QStringLiteral("\n\na\n\nb\nc"), 1, true, {"a", "\nb\nc"}},
        {"limit reached at the end", QStringLiteral("a\n"), 1, false, {"a", ""}},
        {"limit reached at the end, omitting", QStringLiteral("a\n"), 1, true, {"a"}},
        {"CR LF at the limit", QStringLiteral("a\r\nb"), 1, false, {"a", "b"}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitOnNewlines(c.text, c.maxSplits, c.omitEmpty), c.pieces);
    }
}

} // namespace
} // namespace quillo
