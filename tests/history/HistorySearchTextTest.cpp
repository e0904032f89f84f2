// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryItem.h"
#include "history/HistorySearch.h"
#include "history/HistoryTextIndex.h"
#include "history/SearchFold.h"
#include "history/SearchQuery.h"
#include "history/SearchSnippet.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace quillo;

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(SearchQuery, TermsArePiecesBetweenRunsOfAnyWhitespace)
{
    const struct
    {
        const char *query;
        QStringList terms;
    } cases[] = {
        {"  Invoice   2024 ", {q("Invoice"), q("2024")}},
        {"", {}},
        {" \t\n ", {}},
        {"Safari png", {q("Safari"), q("png")}},
        {"a\r\nb\u2028c\u3000d\u00A0e", {q("a"), q("b"), q("c"), q("d"), q("e")}},
        {"RÉSUMÉ", {q("RÉSUMÉ")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchQuery::terms(q(c.query)), c.terms) << c.query;
}

TEST(SearchFold, DropsCaseAndDiacriticsAndMapsBackToWholeCharacters)
{
    const struct
    {
        const char *text;
        const char *folded;
    } cases[] = {
        {"Résumé", "resume"},
        {"RESUME", "resume"},
        {"Re\u0301sume\u0301", "resume"}, // marks written apart
        {"Ça Déjà Ωμέγα", "ca deja ωμεγα"},
        {"Ångström ØRE", "angstrom øre"}, // Ø has no decomposition: it stays a letter of its own
        {"\xF0\x9F\x98\x80 A", "\xF0\x9F\x98\x80 a"},
        {"한", "한"}, // Hangul decomposes into jamo, which are letters, not marks
    };
    for (const auto &c : cases) {
        const QString folded = SearchFold::fold(q(c.text));
        EXPECT_EQ(folded.normalized(QString::NormalizationForm_C), q(c.folded)) << c.text;
        const SearchFold::Mapped mapped = SearchFold::foldMapped(q(c.text));
        EXPECT_EQ(mapped.text, folded) << c.text;
        ASSERT_EQ(mapped.start.size(), folded.size());
    }
    const SearchFold::Mapped mapped = SearchFold::foldMapped(q("xE\u0301\xF0\x9F\x98\x80"));
    EXPECT_EQ(mapped.text, q("xe\xF0\x9F\x98\x80"));
    EXPECT_EQ(mapped.start, (QList<qsizetype>{0, 1, 3, 3}));
    EXPECT_EQ(mapped.end, (QList<qsizetype>{1, 2, 5, 5}));
}

TEST(HistoryTextIndex, TheByteFilterFindsEveryPlaceAndNothingPastTheEnd)
{
    // Needles at every offset of two blocks, up to the last byte, and one that would only match in the
    // bytes after the end.
    QByteArray hay(40, 'x');
    hay.append(QByteArray(16, '\0'));
    for (int length : {1, 2, 3, 5, 17}) {
        const QByteArray needle = QByteArray(length, 'a').replace(0, 1, "b");
        for (int at = 0; at + length <= 40; ++at) {
            QByteArray h = hay;
            h.replace(at, length, needle);
            EXPECT_TRUE(HistoryTextIndex::contains(h.constData(), 40, needle)) << length << " at " << at;
            EXPECT_FALSE(HistoryTextIndex::contains(h.constData(), at + length - 1, needle))
                << length << " cut short at " << at;
        }
    }
    const QByteArray tail = QByteArray("xxxxab") + QByteArray(16, '\0');
    EXPECT_FALSE(HistoryTextIndex::contains(tail.constData(), 5, QByteArray("ab")));
    EXPECT_TRUE(HistoryTextIndex::contains(tail.constData(), 6, QByteArray("ab")));
    EXPECT_TRUE(HistoryTextIndex::contains(tail.constData(), 0, QByteArray()));
}

HistoryItem item(const char *name, std::optional<const char *> app, std::optional<const char *> text)
{
    HistoryItem i;
    i.id = QUuid::createUuid();
    i.name = q(name);
    if (app)
        i.appName = q(*app);
    if (text)
        i.text = q(*text);
    return i;
}

TEST(HistoryTextIndex, AnItemMatchesWhenEveryTermIsInOneOfItsFields)
{
    HistoryTextIndex index;
    const HistoryItem invoice = item("Invoice.png", "Safari", "Total 2024\nRésumé");
    const HistoryItem cafe = item("Screenshot 1.png", std::nullopt, "Café au lait");
    const HistoryItem bare = item("Terminal.png", "Terminal", std::nullopt);
    for (const HistoryItem &i : {invoice, cafe, bare})
        index.put(i);
    const struct
    {
        const char *query;
        bool withText;
        QList<QUuid> found;
    } cases[] = {
        {"safari png", true, {invoice.id}},
        {"invoice 2024", true, {invoice.id}},
        {"invoice 2024", false, {}},
        {"resume", true, {invoice.id}},
        {"cafe", true, {cafe.id}},
        {"CAFÉ", false, {}},
        {"png", false, {invoice.id, cafe.id, bare.id}},
        {"terminal", true, {bare.id}},
        {"voice", true, {invoice.id}},
        {"png\u00A0", true, {invoice.id, cafe.id, bare.id}},
        {"2024 lait", true, {}},
        {"pngsafari", true, {}}, // a term never runs from the name into the application
    };
    HistorySearch search(index);
    for (const auto &c : cases) {
        QList<QByteArray> terms;
        for (const QString &term : SearchQuery::terms(q(c.query)))
            terms << HistoryTextIndex::foldTerm(term);
        QList<QUuid> found = index.find(terms, c.withText);
        std::sort(found.begin(), found.end());
        QList<QUuid> expected = c.found;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.query;
    }
    // Replaced and removed items.
    HistoryItem renamed = cafe;
    renamed.name = q("Lunch.png");
    index.put(renamed);
    EXPECT_EQ(search.matches({q("lunch")}, true), QList<QUuid>{cafe.id});
    index.remove(invoice.id);
    EXPECT_TRUE(search.matches({q("2024")}, true).isEmpty());
    EXPECT_EQ(index.size(), 2);
}

// Typing letter by letter narrows the last hits; the answer is the one a fresh search gives, also after the
// items changed in between.
TEST(HistorySearch, ANarrowingQueryAnswersAsAFreshOne)
{
    HistoryTextIndex index;
    QRandomGenerator random(7);
    const QStringList words{q("invoice"), q("in"),      q("voice"), q("Invo"),
                            q("invert"),  q("Ïnvoïcé"), q("nice")};
    for (int i = 0; i < 2000; ++i) {
        HistoryItem it;
        it.id = QUuid::createUuid();
        it.name = QStringLiteral("Shot %1.png").arg(i);
        QStringList text;
        for (int w = 0; w < 4; ++w)
            text << words[random.bounded(int(words.size()))];
        it.text = text.join(u' ');
        index.put(it);
    }
    HistorySearch narrowing(index);
    const QString typed = q("invoice");
    for (int length = 1; length <= typed.size(); ++length) {
        if (length == 4) {
            HistoryItem extra;
            extra.id = QUuid::createUuid();
            extra.name = q("INVOICE.png");
            index.put(extra);
        }
        const QStringList terms{typed.left(length)};
        HistorySearch fresh(index);
        QList<QUuid> a = narrowing.matches(terms, true);
        QList<QUuid> b = fresh.matches(terms, true);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << typed.left(length).toStdString();
        EXPECT_FALSE(a.isEmpty());
    }
    EXPECT_TRUE(narrowing.matches({q("invoicex")}, true).isEmpty());
    EXPECT_EQ(narrowing.matches({q("nice")}, true).size(),
              HistorySearch(index).matches({q("nice")}, true).size());
}

struct SnippetCase
{
    const char *label;
    const char *name;
    std::optional<const char *> app;
    const char *text;
    const char *query;
    std::optional<const char *> snippet;
    QList<QString> strong; // the marked parts, as written in the text
};

void PrintTo(const SnippetCase &c, std::ostream *os)
{
    *os << c.label;
}

class Snippets : public ::testing::TestWithParam<SnippetCase>
{
};

TEST_P(Snippets, ExcerptAndMarks)
{
    const SnippetCase &c = GetParam();
    HistoryItem i = item(c.name, c.app, c.text);
    const std::optional<SearchSnippet> snippet = SearchSnippet::make(i, SearchQuery::terms(q(c.query)));
    ASSERT_EQ(snippet.has_value(), c.snippet.has_value()) << (snippet ? snippet->text.toStdString() : "none");
    if (!snippet)
        return;
    EXPECT_EQ(snippet->text, q(*c.snippet));
    QList<QString> marked;
    for (const SearchSnippet::Span &span : snippet->strong)
        marked << snippet->text.mid(span.start, span.length);
    EXPECT_EQ(marked, c.strong);
}

// The match at character 24: from the beginning. At 25: "…" and the text from the second character.
const char *const at24 = "abcdefghijklmnopqrstuvw MATCH";
const char *const at25 = "abcdefghijklmnopqrstuvwx MATCH";

INSTANTIATE_TEST_SUITE_P(
    Table, Snippets,
    ::testing::Values(
        SnippetCase{"matchAt24", "a.png", {}, at24, "match", at24, {q("MATCH")}},
        SnippetCase{
            "matchAt25", "a.png", {}, at25, "match", "\u2026bcdefghijklmnopqrstuvwx MATCH", {q("MATCH")}},
        SnippetCase{"nameExplainsEverything", "Invoice.png", {}, "Invoice 2024", "invoice", {}, {}},
        SnippetCase{"appExplainsIt", "a.png", "Safari", "Safari 2024", "SAFARI", {}, {}},
        SnippetCase{"anchorIsTheFirstTermNotInTheName",
                    "Invoice.png",
                    {},
                    "Total 2023 and 2024 on the invoice\nFooter",
                    "invoice 2024",
                    "Total 2023 and 2024 on the invoice · Footer",
                    {q("2024"), q("invoice")}},
        SnippetCase{"anchorMissingFromText", "a.png", {}, "nothing here", "zebra", {}, {}},
        SnippetCase{"noTerms", "a.png", {}, "text", "   ", {}, {}},
        SnippetCase{"diacriticsMarkedAsWritten",
                    "cv.png",
                    {},
                    "My Résumé 2024",
                    "resume",
                    "My Résumé 2024",
                    {q("Résumé")}},
        SnippetCase{"emptyLinesLeftOut", "a.png", {}, "Total\n\n42 EUR", "eur", "Total · 42 EUR", {q("EUR")}},
        SnippetCase{"crlfOnceLoneCrAndU2028",
                    "a.png",
                    {},
                    "one\r\ntwo\rthree\u2028four",
                    "four",
                    "one · two · three · four",
                    {q("four")}},
        SnippetCase{"emojiCountOnce",
                    "a.png",
                    {},
                    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                    "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                    "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                    "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                    "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80MATCH",
                    "match",
                    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                    "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                    "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                    "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                    "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80MATCH",
                    {q("MATCH")}},
        SnippetCase{"combiningMarksCountOnce",
                    "a.png",
                    {},
                    "Xe\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
                    "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
                    "match",
                    "match",
                    "\u2026e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
                    "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
                    "e\u0301match",
                    {q("match")}},
        SnippetCase{"markKeepsItsCombiningMark",
                    "a.png",
                    {},
                    "cafe\u0301 au lait",
                    "cafe",
                    "cafe\u0301 au lait",
                    {q("cafe\u0301")}},
        SnippetCase{
            "eightyAfterAndSpacesTrimmed",
            "a.png",
            {},
            "MATCH 123456789 123456789 123456789 123456789 123456789 123456789 123456789 1234     cut",
            "match",
            "MATCH 123456789 123456789 123456789 123456789 123456789 123456789 123456789 1234",
            {q("MATCH")}},
        SnippetCase{"frontSpacesTrimmedAfterTheMark",
                    "a.png",
                    {},
                    "abcdefghijklmnopqrstuvwxyz                         MATCH",
                    "match",
                    "\u2026MATCH",
                    {q("MATCH")}},
        SnippetCase{"earliestTermFirstTieToTheFirstTerm",
                    "a.png",
                    {},
                    "one invoice two",
                    "in invoice",
                    "one invoice two",
                    {q("in")}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace

// A tile narrower than the lead-in starts the excerpt later: the first match is shown whole, the marks still
// on the words they mark.
TEST(SnippetInATile, theFirstMatchStaysInView)
{
    HistoryItem i = item("a.png", {}, "Remaining budget for the quarter: 1200 · budget owner Kim");
    const std::optional<SearchSnippet> snippet = SearchSnippet::make(i, SearchQuery::terms(q("budget")));
    ASSERT_TRUE(snippet.has_value());
    const auto characters = [](const QString &text) { return int(text.size()); };
    const struct
    {
        int available;
        const char *shown;
    } cases[] = {
        {200, "Remaining budget for the quarter: 1200 · budget owner Kim"},
        {16, "Remaining budget for the quarter: 1200 · budget owner Kim"},
        {15, "\u2026maining budget for the quarter: 1200 · budget owner Kim"},
        {7, "\u2026budget for the quarter: 1200 · budget owner Kim"},
        {3, "\u2026budget for the quarter: 1200 · budget owner Kim"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.available);
        const SearchSnippet shown = snippet->keepingFirstMatchWithin(c.available, characters);
        EXPECT_EQ(shown.text, q(c.shown));
        QList<QString> marked;
        for (const SearchSnippet::Span &span : shown.strong)
            marked << shown.text.mid(span.start, span.length);
        EXPECT_EQ(marked, QList<QString>({q("budget"), q("budget")}));
    }
}
