// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "text/OcrLanguages.h"
#include "text/ReadingOrder.h"
#include "text/TextBands.h"
#include "text/TextRecognizer.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::PlacedText;

// Where each word starts in text, -1 when it is missing.
QList<qsizetype> positions(const QString &text, const QStringList &words)
{
    QList<qsizetype> result;
    for (const QString &word : words)
        result << text.indexOf(word);
    return result;
}

struct FontCase
{
    const char *name;
    const char *family;
    int pixelSize;
    int rowHeight;
};

class RecognizedFonts : public ::testing::TestWithParam<FontCase>
{
};

TEST_P(RecognizedFonts, LinesComeTopToBottomAndLeftToRightWithTheirBoxes)
{
    const FontCase &c = GetParam();
    const int row = c.rowHeight;
    // The right column's first line sits a little higher than the left one's: still the same row.
    const QImage page = test::renderText(QSize(760, 5 * row),
                                         {{QStringLiteral("Billing details"), {20, 2 * row + row / 2}},
                                          {QStringLiteral("Invoice number"), {20, row}},
                                          {QStringLiteral("Total amount"), {420, 3 * row + row / 2}},
                                          {QStringLiteral("Due tomorrow"), {420, row - 2}}},
                                         QString::fromLatin1(c.family), c.pixelSize);
    const std::optional<TextRecognizer::Result> result = TextRecognizer::recognize(page, false, {}, true);
    ASSERT_TRUE(result);
    const QStringList words{QStringLiteral("Invoice number"), QStringLiteral("Due tomorrow"),
                            QStringLiteral("Billing details"), QStringLiteral("Total amount")};
    const QList<qsizetype> at = positions(result->text, words);
    for (qsizetype i = 0; i < at.size(); ++i)
        EXPECT_GE(at[i], 0) << words[i].toStdString() << " in " << result->text.toStdString();
    EXPECT_TRUE(std::is_sorted(at.cbegin(), at.cend())) << result->text.toStdString();
    EXPECT_EQ(result->text.count(u'\n'), result->lines.size() - 1);
    for (const TextRecognizer::Line &line : result->lines) {
        if (line.text.contains(QStringLiteral("Total"))) {
            EXPECT_GT(line.box.left(), 0.5) << "the right column";
            EXPECT_NEAR(line.box.center().y(), (3.5 * row - c.pixelSize * 0.35) / (5 * row), 0.06);
        }
    }

    const std::optional<TextRecognizer::Result> flat = TextRecognizer::recognize(page, false, {}, false);
    ASSERT_TRUE(flat);
    EXPECT_FALSE(flat->text.contains(u'\n'));
    EXPECT_EQ(flat->text.count(u' '), result->text.count(u' ') + result->text.count(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(TwoFonts, RecognizedFonts,
                         ::testing::Values(FontCase{"sans13", "DejaVu Sans", 13, 34},
                                           FontCase{"serif22", "DejaVu Serif", 22, 52}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextRecognizer, AFullScreenReadInBandsKeepsEveryLineInOrder)
{
    QList<PlacedText> pieces;
    for (int i = 1; i <= 24; ++i)
        pieces.append(
            {QStringLiteral("Entry %1 of the settings").arg(i, 2, 10, QLatin1Char('0')), {40, 40 * i}});
    const QImage screen = test::renderText(QSize(1920, 1080), pieces, QStringLiteral("DejaVu Sans"), 15);
    const std::optional<TextRecognizer::Result> result = TextRecognizer::recognize(screen, false, {}, true);
    ASSERT_TRUE(result);
    QStringList words;
    for (int i = 1; i <= 24; ++i)
        words << QStringLiteral("Entry %1").arg(i, 2, 10, QLatin1Char('0'));
    const QList<qsizetype> at = positions(result->text, words);
    EXPECT_FALSE(at.contains(-1)) << result->text.toStdString();
    EXPECT_TRUE(std::is_sorted(at.cbegin(), at.cend())) << result->text.toStdString();
    EXPECT_EQ(result->lines.size(), 24) << "no line cut in two or read twice at a band's edge";
}

TEST(TextRecognizer, TightLinesUnderATallHeadingAreEachReadOnceAcrossBandEdges)
{
    // A page short enough that its bands are about one line each: a heading taller than a band, then lines
    // with only a few blank rows between them.
    QStringList expected{QStringLiteral("Preferences")};
    QList<PlacedText> lines;
    for (int i = 1; i <= 14; ++i) {
        expected << QStringLiteral("Option %1 is enabled").arg(i, 2, 10, QLatin1Char(u'0'));
        lines.append({expected.last(), {30, 90 + 22 * i}});
    }
    QImage page = test::renderText(QSize(900, 420), lines, QStringLiteral("DejaVu Sans"), 14);
    QPainter(&page).drawImage(
        0, 0,
        test::renderText(QSize(900, 72), {{expected.first(), {30, 56}}}, QStringLiteral("DejaVu Sans"), 48));
    const std::optional<TextRecognizer::Result> result = TextRecognizer::recognize(page, false, {}, true);
    ASSERT_TRUE(result);
    const QList<qsizetype> at = positions(result->text, expected);
    EXPECT_FALSE(at.contains(-1)) << result->text.toStdString();
    EXPECT_TRUE(std::is_sorted(at.cbegin(), at.cend())) << result->text.toStdString();
    EXPECT_EQ(result->lines.size(), expected.size()) << result->text.toStdString();
}

TEST(TextRecognizer, AnImageWithoutTextGivesAnEmptyResultNotAFailure)
{
    const std::optional<TextRecognizer::Result> result =
        TextRecognizer::recognize(test::whitePage(QSize(300, 200)), false, {}, true);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->lines.isEmpty());
    EXPECT_TRUE(result->text.isEmpty());
}

TEST(TextRecognizer, ANullImageOrALanguageThatIsNotInstalledFails)
{
    EXPECT_FALSE(TextRecognizer::recognize(QImage(), false, {}, true));
    EXPECT_FALSE(
        TextRecognizer::recognize(test::whitePage(QSize(50, 50)), false, {QStringLiteral("tlh")}, true));
}

TEST(TextRecognizer, SupportedLanguagesAreTagsOfTheInstalledPacks)
{
    const QStringList languages = TextRecognizer::supportedLanguages();
    EXPECT_TRUE(languages.contains(QStringLiteral("en"))) << languages.join(u',').toStdString();
    EXPECT_FALSE(languages.contains(QStringLiteral("osd")));
}

struct OrderCase
{
    const char *name;
    QRectF a;
    QRectF b;
    double tolerance;
    bool aFirst;
    bool bFirst;
};

TEST(ReadingOrder, RowsWithinTheToleranceGoLeftToRight)
{
    // Centres: a box (x, y, 0.1, 0.02) has its centre at y + 0.01.
    const OrderCase cases[] = {
        {"higher line first", {0.5, 0.10, 0.1, 0.02}, {0.1, 0.30, 0.1, 0.02}, 0.01, true, false},
        {"exactly 0.01 apart is one row", {0.5, 0.10, 0.1, 0.02}, {0.1, 0.11, 0.1, 0.02}, 0.01, false, true},
        {"just above 0.01 puts the higher first",
         {0.5, 0.10, 0.1, 0.02},
         {0.1, 0.1101, 0.1, 0.02},
         0.01,
         true,
         false},
        {"codes: exactly 0.02 is one row", {0.5, 0.10, 0.1, 0.02}, {0.1, 0.12, 0.1, 0.02}, 0.02, false, true},
        {"codes: above 0.02 is the next row",
         {0.5, 0.10, 0.1, 0.02},
         {0.1, 0.1201, 0.1, 0.02},
         0.02,
         true,
         false},
        {"a tie is neither", {0.2, 0.10, 0.1, 0.02}, {0.2, 0.105, 0.3, 0.02}, 0.01, false, false},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadingOrder::before(c.a, c.b, c.tolerance), c.aFirst);
        EXPECT_EQ(ReadingOrder::before(c.b, c.a, c.tolerance), c.bFirst);
    }
}

TEST(ReadingOrder, TheSortIsStableBelowAndAbove64Elements)
{
    for (const int count : {10, 63, 64, 200}) {
        SCOPED_TRACE(count);
        // Rows of four boxes given right to left; each row has two boxes with the same left edge (ties).
        QList<std::pair<int, QRectF>> items;
        for (int i = 0; i < count; ++i) {
            const int row = (count - 1 - i) / 4;
            const int column = 3 - i % 4;
            items.append({i, QRectF(0.2 * (column / 2), 0.001 * row + 0.05 * row, 0.1, 0.01)});
        }
        const auto before = [](const auto &a, const auto &b) {
            return ReadingOrder::before(a.second, b.second, ReadingOrder::lineRowTolerance);
        };
        QList<std::pair<int, QRectF>> expected = items;
        std::stable_sort(expected.begin(), expected.end(), before);
        ReadingOrder::sort(items, before);
        QList<int> got, wanted;
        for (qsizetype i = 0; i < items.size(); ++i) {
            got << items[i].first;
            wanted << expected[i].first;
        }
        EXPECT_EQ(got, wanted);
    }
}

TEST(OcrLanguages, EngineCodesAndTagsMapThroughIcu)
{
    const struct
    {
        const char *code;
        std::optional<QString> tag;
    } codes[] = {
        {"eng", QStringLiteral("en")},
        {"deu", QStringLiteral("de")},
        {"chi_sim", QStringLiteral("zh-Hans")},
        {"chi_tra", QStringLiteral("zh-Hant")},
        {"srp_latn", QStringLiteral("sr-Latn")},
        {"osd", std::nullopt},
        {"jpn_vert", std::nullopt},
        {"equ", std::nullopt},
    };
    for (const auto &c : codes) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(OcrLanguages::tagForCode(QString::fromLatin1(c.code)), c.tag);
    }

    const QStringList installed{QStringLiteral("eng"),     QStringLiteral("deu"), QStringLiteral("chi_sim"),
                                QStringLiteral("chi_tra"), QStringLiteral("srp"), QStringLiteral("osd")};
    const struct
    {
        const char *tag;
        std::optional<QString> code;
    } tags[] = {
        {"en-US", QStringLiteral("eng")},
        {"de-CH", QStringLiteral("deu")},
        {"zh", QStringLiteral("chi_sim")},
        {"zh-TW", QStringLiteral("chi_tra")},
        {"sr", QStringLiteral("srp")},
        {"sr-Latn", std::nullopt},
        {"fr", std::nullopt},
        {"not a tag!", std::nullopt},
    };
    for (const auto &c : tags) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(OcrLanguages::codeForTag(QString::fromLatin1(c.tag), installed), c.code);
    }

    EXPECT_EQ(OcrLanguages::codesFor({}, QStringLiteral("de_DE"), installed),
              (QStringList{QStringLiteral("deu"), QStringLiteral("eng")}))
        << "no request: the locale's language plus English";
    EXPECT_EQ(OcrLanguages::codesFor({}, QStringLiteral("en_GB"), installed),
              QStringList{QStringLiteral("eng")});
    EXPECT_EQ(OcrLanguages::codesFor({QStringLiteral("zh-Hant")}, QStringLiteral("de_DE"), installed),
              QStringList{QStringLiteral("chi_tra")})
        << "a request is exactly those languages";
    EXPECT_TRUE(OcrLanguages::codesFor({QStringLiteral("fr")}, QStringLiteral("de_DE"), installed).isEmpty());
}

TEST(TextBands, CutsFallOnBlankRowsOnly)
{
    // Text rows of ink 20 rows tall every 40 rows, and a vertical rule down the whole page.
    QImage page(200, 400, QImage::Format_Grayscale8);
    page.fill(255);
    for (int y = 0; y < page.height(); ++y) {
        page.scanLine(y)[150] = 0;
        if (y % 40 >= 10 && y % 40 < 30) {
            for (int x = 10; x < 120; x += 3)
                page.scanLine(y)[x] = 0;
        }
    }
    const QList<TextBands::Band> bands = TextBands::split(page, 4, 64);
    ASSERT_EQ(bands.size(), 4);
    EXPECT_EQ(bands.first().first, 0);
    EXPECT_EQ(bands.last().second, 400);
    for (qsizetype i = 1; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].first, bands[i - 1].second);
        const int cut = bands[i].first;
        EXPECT_TRUE(cut % 40 < 10 || cut % 40 >= 30) << "cut through a text row at " << cut;
    }
    for (const auto &[top, bottom] : TextBands::split(page, 8, 64))
        EXPECT_GE(bottom - top, 64) << "a band from " << top << " thinner than asked";

    QImage solid(200, 400, QImage::Format_Grayscale8);
    for (int y = 0; y < solid.height(); ++y) {
        for (int x = 0; x < solid.width(); ++x)
            solid.scanLine(y)[x] = uchar((x * 7 + y * 13) % 256);
    }
    EXPECT_EQ(TextBands::split(solid, 4, 64), (QList<TextBands::Band>{{0, 400}})) << "no blank row, no cut";
}

TEST(TextBands, ColumnsAreCutOnlyAtFullHeightGuttersWiderThanThreeLines)
{
    // Lines of ink 16 rows tall every 40 rows in two blocks, x 10..190 and x 10 + gap + 180 onwards.
    const auto page = [](int gap, bool headingAcross, bool ruleAcross) {
        QImage image(380 + gap, 400, QImage::Format_Grayscale8);
        image.fill(255);
        for (int y = 0; y < image.height(); ++y) {
            const bool heading = headingAcross && y >= 12 && y < 28;
            const bool line = y % 40 >= 12 && y % 40 < 28;
            for (int x = 10; x < image.width() - 10; x += 3) {
                const bool inGap = x >= 190 && x < 190 + gap;
                if (heading || (line && !inGap))
                    image.scanLine(y)[x] = 0;
            }
            if (ruleAcross && y == 200)
                std::fill_n(image.scanLine(y), image.width(), uchar(0));
        }
        return image;
    };
    const struct
    {
        const char *name;
        int gap;
        bool headingAcross;
        bool ruleAcross;
        int columns;
    } cases[] = {
        {"a wide gutter splits", 80, false, false, 2},
        {"a rule across it does not join", 80, false, true, 2},
        {"a heading across it joins", 80, true, false, 1},
        {"a gap of a few words' spaces stays", 40, false, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = page(c.gap, c.headingAcross, c.ruleAcross);
        const QList<TextBands::Band> columns = TextBands::columns(image);
        ASSERT_EQ(columns.size(), c.columns);
        EXPECT_EQ(columns.first().first, 0);
        EXPECT_EQ(columns.last().second, image.width());
        if (c.columns == 2) {
            EXPECT_EQ(columns[0].second, columns[1].first);
            EXPECT_GT(columns[1].first, 190 + 8);
            EXPECT_LT(columns[1].first, 190 + c.gap - 8) << "the cut stays clear of the ink on both sides";
        }
    }
    EXPECT_EQ(TextBands::columns(test::whitePage(QSize(300, 100)).convertToFormat(QImage::Format_Grayscale8)),
              (QList<TextBands::Band>{{0, 300}}))
        << "an empty page is one column";
}

} // namespace
} // namespace quillo
