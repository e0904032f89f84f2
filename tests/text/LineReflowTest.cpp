// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/LineReflow.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// A line at a top edge y with a height h (x and width play no part).
TextRecognizer::Line line(const QString &text, double y, double h = 0.1)
{
    return {text, QRectF(0.1, y, 0.5, h)};
}

struct ReflowCase
{
    const char *name;
    QList<TextRecognizer::Line> lines;
    QString expected;
};

} // namespace

TEST(LineReflowTest, RebuildsRunningText)
{
    const QList<ReflowCase> cases = {
        {"empty list", {}, QString()},
        {"single line unchanged",
         {line(QStringLiteral("  Just one line  "), 0.1)},
         QStringLiteral("  Just one line  ")},
        {"label and value on one row",
         {line(QStringLiteral("Total"), 0.10), line(QStringLiteral("42 EUR"), 0.12)},
         QStringLiteral("Total 42 EUR")},
        {"mid-y difference of exactly half a height is another row",
         {line(QStringLiteral("a."), 0.25, 0.5), line(QStringLiteral("b"), 0.5, 0.5)},
         QStringLiteral("a.\nb")},
        {"mid-y difference under half a height is the same row",
         {line(QStringLiteral("a."), 0.25, 0.5), line(QStringLiteral("b"), 0.49, 0.5)},
         QStringLiteral("a. b")},
        {"wrapped paragraph joins with spaces",
         {line(QStringLiteral("The quick brown"), 0.10), line(QStringLiteral("fox jumps over"), 0.20),
          line(QStringLiteral("the lazy dog"), 0.30)},
         QStringLiteral("The quick brown fox jumps over the lazy dog")},
        {"full stop keeps its line break",
         {line(QStringLiteral("First sentence."), 0.10), line(QStringLiteral("Second"), 0.20)},
         QStringLiteral("First sentence.\nSecond")},
        {"comma joins",
         {line(QStringLiteral("apples,"), 0.10), line(QStringLiteral("pears"), 0.20)},
         QStringLiteral("apples, pears")},
        {"hyphen at a line end is left alone",
         {line(QStringLiteral("recog-"), 0.10), line(QStringLiteral("nised"), 0.20)},
         QStringLiteral("recog- nised")},
        {"list items ending in colon and semicolon keep their breaks",
         {line(QStringLiteral("Bring:"), 0.10), line(QStringLiteral("- bread;"), 0.20),
          line(QStringLiteral("- milk"), 0.30)},
         QStringLiteral("Bring:\n- bread;\n- milk")},
        {"ideographic full stop keeps its break",
         {line(QStringLiteral("今日は晴れ。"), 0.10), line(QStringLiteral("明日は雨"), 0.20)},
         QStringLiteral("今日は晴れ。\n明日は雨")},
        {"ideographic comma joins",
         {line(QStringLiteral("今日は、"), 0.10), line(QStringLiteral("晴れ"), 0.20)},
         QStringLiteral("今日は、 晴れ")},
        {"fullwidth question mark keeps its break",
         {line(QStringLiteral("本当？"), 0.10), line(QStringLiteral("はい"), 0.20)},
         QStringLiteral("本当？\nはい")},
        {"a full stop with a combining mark is no sentence end",
         {line(QStringLiteral("odd.\u0301"), 0.10), line(QStringLiteral("next"), 0.20)},
         QStringLiteral("odd.\u0301 next")},
        {"gap above 0.6 of the smaller height is a paragraph",
         {line(QStringLiteral("Title"), 0.10, 0.10), line(QStringLiteral("Body text"), 0.27, 0.05)},
         QStringLiteral("Title\n\nBody text")},
        {"gap of exactly 0.6 of the smaller height is a line break",
         {line(QStringLiteral("Title."), 0, 5), line(QStringLiteral("Body"), 8, 5)},
         QStringLiteral("Title.\nBody")},
        {"gap of exactly 0.6 of the smaller height wraps like any line",
         {line(QStringLiteral("Title"), 0, 5), line(QStringLiteral("Body"), 8, 5)},
         QStringLiteral("Title Body")},
        {"paragraphs rejoin their own wrapped lines",
         {line(QStringLiteral("One two"), 0.10), line(QStringLiteral("three."), 0.20),
          line(QStringLiteral("Four five"), 0.50), line(QStringLiteral("six"), 0.60)},
         QStringLiteral("One two three.\n\nFour five six")},
        {"overlapping, out-of-order lines get a line break",
         {line(QStringLiteral("lower."), 0.50), line(QStringLiteral("upper"), 0.10)},
         QStringLiteral("lower.\nupper")},
        {"a leading space survives",
         {line(QStringLiteral(" indented"), 0.1), line(QStringLiteral("x"), 0.2)},
         QStringLiteral(" indented x")},
    };
    for (const ReflowCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineReflow::reflowRecognizedLines(c.lines), c.expected);
    }
}

TEST(LineReflowTest, OnlyRatiosCount)
{
    // The same layout in pixels and normalised gives the same text.
    const QList<TextRecognizer::Line> normalised = {line(QStringLiteral("Head"), 0.1, 0.1),
                                                    line(QStringLiteral("tail."), 0.3, 0.1),
                                                    line(QStringLiteral("More"), 0.4, 0.1)};
    QList<TextRecognizer::Line> pixels = normalised;
    for (TextRecognizer::Line &l : pixels)
        l.box = QRectF(l.box.x() * 800, l.box.y() * 600, l.box.width() * 800, l.box.height() * 600);
    EXPECT_EQ(LineReflow::reflowRecognizedLines(normalised), QStringLiteral("Head\n\ntail.\nMore"));
    EXPECT_EQ(LineReflow::reflowRecognizedLines(pixels), LineReflow::reflowRecognizedLines(normalised));
}

TEST(LineReflowTest, AGapOfExactlyTheThresholdIsALineBreakInNormalisedUnits)
{
    // Pixel boxes of a 600-pixel picture normalised: the gap is 0.6 of the line's height in pixels, which
    // normalised edges carry only to within rounding.
    for (const int height : {5, 10, 20, 25, 35}) {
        SCOPED_TRACE(height);
        const double h = height / 600.0;
        const QList<TextRecognizer::Line> lines = {line(QStringLiteral("wrapped"), 0, h),
                                                   line(QStringLiteral("line"), (height * 1.6) / 600.0, h)};
        EXPECT_EQ(LineReflow::reflowRecognizedLines(lines), QStringLiteral("wrapped line"));
    }
}

TEST(LineReflowTest, LinesAtTheBlocksOwnPitchAreWrappedNotParagraphs)
{
    // Ink boxes of a tall line height: each gap is more than 0.6 of a line's height, but the lines keep one
    // distance, and only a clearly wider one is a paragraph break.
    const QList<ReflowCase> cases = {
        {"one paragraph at line height 1.6",
         {line(QStringLiteral("one"), 0.10, 0.08), line(QStringLiteral("two"), 0.26, 0.10),
          line(QStringLiteral("three"), 0.42, 0.08), line(QStringLiteral("four"), 0.58, 0.10)},
         QStringLiteral("one two three four")},
        {"a wider distance is still a paragraph",
         {line(QStringLiteral("one"), 0.10, 0.08), line(QStringLiteral("two"), 0.26, 0.08),
          line(QStringLiteral("three"), 0.58, 0.08), line(QStringLiteral("four"), 0.74, 0.08)},
         QStringLiteral("one two\n\nthree four")},
        {"two lines alone keep the gap rule",
         {line(QStringLiteral("one"), 0.10, 0.08), line(QStringLiteral("two"), 0.26, 0.08)},
         QStringLiteral("one\n\ntwo")},
        {"a heading's own size is no pitch",
         {line(QStringLiteral("Heading"), 0.02, 0.16), line(QStringLiteral("body"), 0.30, 0.08),
          line(QStringLiteral("text"), 0.46, 0.08), line(QStringLiteral("here"), 0.62, 0.08)},
         QStringLiteral("Heading\n\nbody text here")},
    };
    for (const ReflowCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineReflow::reflowRecognizedLines(c.lines), c.expected);
    }
}
