// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/SecretDetector.h"

#include "core/BandWorkers.h"
#include "core/Logging.h"
#include "text/FaceFinder.h"
#include "text/LooseTokens.h"
#include "text/ReaderNoise.h"
#include "text/SecretSetting.h"
#include "text/TextEngine.h"
#include "text/TextInk.h"
#include "text/TextRecognizer.h"

#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QRegularExpression>

#include <unicode/regex.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillo {

namespace {

using C = SecretDetector::Category;

// In the engine's units of ten thousand steps (about a millisecond each): far more than a screen line needs.
constexpr int32_t matchStepLimit = 3000;

std::unique_ptr<icu::RegexPattern> compiled(const QString &pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> result(icu::RegexPattern::compile(
        icu::UnicodeString(reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size())), 0,
        where, status));
    if (U_FAILURE(status))
        return nullptr;
    return result;
}

// The UTF-16 ranges of every match of pattern in text.
QList<std::pair<qsizetype, qsizetype>> matchRanges(const icu::RegexPattern &pattern, const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    const icu::UnicodeString subject(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(subject, status));
    if (!matcher || U_FAILURE(status))
        return ranges;
    // A net under the rules' own bounds: a hostile line (a long run that starts a token at every word
    // boundary) stops this rule for that line instead of holding up the capture.
    matcher->setTimeLimit(matchStepLimit, status);
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status))
            break;
        ranges.append({start, end});
    }
    if (status == U_REGEX_TIME_OUT)
        qCWarning(lcText) << "Quillo stopped a secret rule on a line of" << text.size() << "characters";
    return ranges;
}

// The part of a match that is hidden.
std::pair<qsizetype, qsizetype> hiddenRange(const SecretDetector::Rule &rule, const QString &line,
                                            std::pair<qsizetype, qsizetype> range)
{
    if (rule.name != u"Secret")
        return range;
    for (qsizetype i = range.first; i < range.second; ++i) {
        if (line.at(i) == u':' || line.at(i) == u'=')
            return {i + 1, range.second};
    }
    return range;
}

struct SelectedRule
{
    const SecretDetector::Rule *rule;
    const icu::RegexPattern *pattern; // none when it does not compile
};

// Words end at blanks, and at the separator of a setting ("KEY=value"), whose name stays readable.
bool wordBreak(QChar c)
{
    return c.isSpace() || c == u'=' || c == u':';
}

// The whole words that [from, to) touches; a "Secret" keeps its key word and separator visible, so only its
// end grows.
std::pair<qsizetype, qsizetype> wholeWords(const SecretDetector::Rule &rule, const QString &line,
                                           std::pair<qsizetype, qsizetype> range)
{
    auto [from, to] = range;
    // A hit that starts right after a "-" starts a word of its own: the engine reads a setting's "=" as
    // "-" ("KEY_ID-AKIA…"), and the name before it stays readable.
    const bool afterDash = from > 0 && line.at(from - 1) == u'-';
    // Nor does a lower-case hit glued to the upper-case name before it, whose separator the engine lost
    // ("GITHUB_TOKEghp_…").
    const bool glued = from > 0 && line.at(from - 1).isUpper() && line.at(from).isLower();
    // An address's "//" starts the word after it, its scheme stays readable ("https//ghp_…" without the
    // scheme's colon).
    if (rule.name != u"Secret" && !afterDash && !glued) {
        while (from > 0 && !wordBreak(line.at(from - 1)) &&
               !(from > 1 && QStringView(line).mid(from - 2, 2) == u"//"))
            --from;
    }
    while (to < line.size() && !wordBreak(line.at(to)))
        ++to;
    return {from, to};
}

// The engine's glyph boxes can miss most of a glyph at either end of a range: the box is grown by the
// line's usual glyph width (half of it before a "Secret", whose separator stays visible). Some of them (a
// hyphen's, a full stop's in small monospace text) also reach into the lines above and below; the hit is
// kept to its own line's height, so the mosaic does not hide the neighbours' text.
QRectF coveringBox(bool keepsSeparator, const TextObservation &line, QRectF box)
{
    if (!line.box.isEmpty() && box.intersects(line.box)) {
        box.setTop(std::max(box.top(), line.box.top()));
        box.setBottom(std::min(box.bottom(), line.box.bottom()));
    }
    QList<double> widths;
    for (const QRectF &unit : line.unitBoxes) {
        if (!unit.isEmpty())
            widths.append(unit.width());
    }
    if (widths.isEmpty())
        return box;
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    const double glyph = widths.at(widths.size() / 2);
    const double before = keepsSeparator ? glyph / 2 : glyph;
    return box.adjusted(-before, 0, glyph, 0);
}

// The box of units [from, to) of line grown over the picture's ink to the blanks on either side: the reader
// breaks a token at blanks that are not there. It grows to the left only where the reader saw the word
// start at a blank: a setting's name before its separator stays readable.
QRectF inkedWord(const TextInk &ink, const TextObservation &line, std::pair<qsizetype, qsizetype> range,
                 bool mayGrowLeft)
{
    // The reader's word the range starts in: a token's own pieces before it ("xon-946 -5262…") are
    // covered, a setting's name before its separator is not ("KEY=", "KEY_ID-" with its "=" misread).
    qsizetype start = range.first;
    while (start > 0 && !line.text.at(start - 1).isSpace())
        --start;
    static const QRegularExpression settingName(QStringLiteral(R"([=:]|^[A-Z0-9_]*[A-Z][A-Z0-9_]*-$)"));
    const bool ownPieces =
        !settingName.match(QStringView(line.text).mid(start, range.first - start)).hasMatch();
    qsizetype before = start;
    while (before > 0 && line.text.at(before - 1).isSpace())
        --before;
    // At the line's start, or after a blank that does not follow a setting's separator ("KEY= value").
    const bool atBlank =
        start == 0 || (before < start && (before == 0 || !wordBreak(line.text.at(before - 1))));
    return ink.toBlanks(line, line.rangeBox(range.first, range.second), mayGrowLeft && ownPieces && atBlank);
}

// The rules over one reading of a line (its text, or that text mended), their hits mapped back to the
// line's units.
void matchReading(const TextObservation &line, const QRectF &reach, const QString &reading,
                  const ReaderNoise::Mended *mended, const std::vector<SelectedRule> &selected,
                  const TextInk &ink, QList<SecretDetector::Match> &found)
{
    for (const SelectedRule &s : selected) {
        if (!s.pattern)
            continue;
        for (const auto &range : matchRanges(*s.pattern, reading)) {
            const QStringView matched = QStringView(reading).mid(range.first, range.second - range.first);
            if (s.rule->luhn && !SecretDetector::passesLuhn(matched.toString()))
                continue;
            // A long run of token characters may be a path or an identifier of words (a badge's address).
            if (s.rule->name == u"Token" && LooseTokens::readsAsNames(matched))
                continue;
            auto hidden = hiddenRange(*s.rule, reading, range);
            if (mended)
                hidden = ReaderNoise::originalRange(*mended, hidden.first, hidden.second);
            hidden = wholeWords(*s.rule, line.text, hidden);
            const bool keepsSeparator = s.rule->name == u"Secret";
            const QRectF box = inkedWord(ink, line, hidden, !keepsSeparator);
            if (!box.isEmpty())
                found.append({s.rule->name, coveringBox(keepsSeparator, line, box), reach});
        }
    }
}

// Token text the engine broke and misread past every rule (LooseTokens), covered whole where no rule's hit
// on the line already covers some of it.
void matchLooseTokens(const TextObservation &line, const QRectF &reach, const TextInk &ink,
                      QList<SecretDetector::Match> &found)
{
    const qsizetype ruled = found.size();
    for (const auto &[from, to] : LooseTokens::in(line.text)) {
        const QRectF box = inkedWord(ink, line, {from, to}, true);
        const bool covered =
            std::any_of(found.cbegin(), found.cbegin() + ruled,
                        [&](const SecretDetector::Match &hit) { return hit.box.intersects(box); });
        if (!box.isEmpty() && !covered)
            found.append({QStringLiteral("Token"), coveringBox(false, line, box), reach});
    }
}

// Where in the rule table a kind first appears: the more specific rules come first.
qsizetype ruleIndex(const QString &kind)
{
    const QList<SecretDetector::Rule> &rules = SecretDetector::rules();
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules.at(i).name == kind)
            return i;
    }
    return rules.size();
}

// A setting whose name says it holds a secret ("DB_PASSWORD=…") is hidden from its "=" to the line's end,
// however its value reads: the engine may break it at a space, or read it as garbage. The line's hits
// inside the value become part of that one region, which keeps the name of the most specific of them.
void coverSettingValue(const TextObservation &line, const QRectF &reach,
                       SecretDetector::Categories categories, const TextInk &ink,
                       QList<SecretDetector::Match> &hits)
{
    const std::optional<SecretSetting::Value> value = SecretSetting::in(line.text);
    if (!value || !categories.testFlag(value->category))
        return;
    const QRectF valueBox = ink.toBlanks(line, line.rangeBox(value->from, value->to), false);
    if (valueBox.isEmpty())
        return;
    SecretDetector::Match covered{value->kind, coveringBox(true, line, valueBox), reach};
    const QRectF valueCover = covered.box;
    hits.removeIf([&](const SecretDetector::Match &hit) {
        if (!hit.box.intersects(valueCover))
            return false;
        covered.box |= hit.box;
        if (ruleIndex(hit.kind) < ruleIndex(covered.kind))
            covered.kind = hit.kind;
        return true;
    });
    hits.append(covered);
}

// The nearest line below line i (above it, with up false) that shares some of its columns, less than half a
// row away: the next (previous) row of its text block.
std::optional<qsizetype> nextRow(const QList<TextObservation> &lines, qsizetype i, bool down = true)
{
    const QRectF own = lines.at(i).box;
    std::optional<qsizetype> nearest;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QRectF other = lines.at(k).box;
        const double gap = down ? other.top() - own.bottom() : own.top() - other.bottom();
        const bool beyond = down ? other.top() > own.center().y() : other.bottom() < own.center().y();
        if (k == i || other.isEmpty() || !beyond || gap > own.height() / 2 || other.right() <= own.left() ||
            other.left() >= own.right())
            continue;
        if (!nearest || std::abs(other.center().y() - own.center().y()) <
                            std::abs(lines.at(*nearest).box.center().y() - own.center().y()))
            nearest = k;
    }
    return nearest;
}

std::optional<qsizetype> rowBelow(const QList<TextObservation> &lines, qsizetype i)
{
    return nextRow(lines, i);
}

// Below this confidence the reader made little of a line: beside a secret, it is most likely more of it
// (ordinary terminal lines read in the worst fonts stay above 40).
constexpr float lowConfidence = 30;

// The rows right above and below a line with a secret that the reader read with low confidence are
// covered whole, as parts of that secret.
void coverUnsureNeighbours(const QList<TextObservation> &lines, const QList<QString> &secretOf,
                           const TextInk &ink, QList<SecretDetector::Match> &found)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (secretOf.at(i).isEmpty())
            continue;
        for (const bool down : {false, true}) {
            const std::optional<qsizetype> k = nextRow(lines, i, down);
            if (!k || !secretOf.at(*k).isEmpty() || lines.at(*k).confidence >= lowConfidence)
                continue;
            const TextObservation &unsure = lines.at(*k);
            found.append({secretOf.at(i), coveringBox(false, unsure, ink.toBlanks(unsure, unsure.box, true)),
                          SecretDetector::lineReach(lines, *k), true});
        }
    }
}

// A terminal wraps a long token at its last column: a hit that runs to the end of a line that reaches its
// text block's right edge goes on at the start of the next row, whose first word (as the picture shows it)
// is covered too, and so on down while that word fills its row.
void coverWrappedRows(const QList<TextObservation> &lines, qsizetype i, const TextInk &ink,
                      QList<SecretDetector::Match> &hits)
{
    const TextObservation &line = lines.at(i);
    if (ink.isNull() || line.text.isEmpty())
        return;
    const auto endsLine = [](const TextObservation &row, const QRectF &box) {
        return box.right() >= row.box.right() - row.box.width() / double(row.text.size()) / 2;
    };
    const auto runsOn = std::find_if(hits.cbegin(), hits.cend(), [&](const SecretDetector::Match &hit) {
        return endsLine(line, hit.box);
    });
    if (runsOn == hits.cend())
        return;
    const QString kind = runsOn->kind;
    for (qsizetype row = i; ink.reachesRightEdge(lines.at(row));) {
        const std::optional<qsizetype> next = rowBelow(lines, row);
        if (!next || lines.at(*next).text.isEmpty())
            return;
        const TextObservation &below = lines.at(*next);
        const QRectF word = ink.firstWord(below);
        if (word.isEmpty())
            return;
        hits.append({kind, coveringBox(false, below, word), SecretDetector::lineReach(lines, *next), true});
        if (!endsLine(below, word))
            return;
        row = *next;
    }
}

// A key block's last line as the reader may make of it: "END", or its "PRIVATE KEY" without "BEGIN".
bool endsKeyBlock(const QString &text)
{
    static const QRegularExpression end(QStringLiteral(R"(\bEND\b|(?<!BEGIN )PRI[VW]ATE[.,]? ?KE[YV¥])"));
    static const QRegularExpression begin(QStringLiteral(R"(BEGIN [A-Z ]*PRI[VW]ATE[.,]? ?KE[YV¥])"));
    return end.match(text).hasMatch() && !begin.match(text).hasMatch();
}

// The body of a private key block, whatever the reader made of it: below a line with a "BEGIN … PRIVATE KEY"
// hit, every row down to its "END" line is covered, the rows the reader found one by one and the block's
// ink as one region. Without an "END" on screen, the body is the rows below that the picture shows as one
// word each (a log line after a lone header is no key).
void coverKeyBlock(const QList<TextObservation> &lines, qsizetype i, const TextInk &ink,
                   QList<SecretDetector::Match> &hits)
{
    const QString kind = QStringLiteral("Private key");
    if (std::none_of(hits.cbegin(), hits.cend(),
                     [&](const SecretDetector::Match &hit) { return hit.kind == kind; }))
        return;
    const TextObservation &line = lines.at(i);
    double stopAt = 1;
    bool ended = false;
    for (const TextObservation &other : lines) {
        if (other.box.top() > line.box.bottom() && other.box.top() < stopAt &&
            other.box.left() < line.box.right() && other.box.right() > line.box.left() &&
            endsKeyBlock(other.text)) {
            stopAt = other.box.top();
            ended = true;
        }
    }
    const auto oneWord = [&](const TextObservation &row) {
        const QRectF word = ink.firstWord(row);
        return !word.isEmpty() && word.right() >= row.box.right() - row.box.width() / double(row.text.size());
    };
    double bodyEnd = line.box.bottom();
    for (std::optional<qsizetype> row = rowBelow(lines, i); row && lines.at(*row).box.bottom() <= stopAt;
         row = rowBelow(lines, *row)) {
        const TextObservation &body = lines.at(*row);
        if (!ended && !oneWord(body))
            break;
        hits.append({kind, coveringBox(false, body, ink.toBlanks(body, body.box, true)),
                     SecretDetector::lineReach(lines, *row), true});
        bodyEnd = body.box.bottom();
    }
    const QRectF block = ink.blockBelow(line, ended ? stopAt : bodyEnd);
    if (!block.isEmpty())
        hits.append({kind, block, QRectF(0, block.top(), 1, block.height()), true});
}

// A private key's body under a header the reader could not make out: rows of one word each as the picture
// shows them (as the reader breaks them: no blanks of its own), 40 glyphs or more and as wide as each other,
// three or more in a row, or two and a shorter last row of one word from the same left edge. Covered row by
// row as one secret. Without a picture, the reading's rows of key characters alone, no blanks, of one length.
void coverKeyBodies(const QList<TextObservation> &lines, const TextInk &ink,
                    QList<SecretDetector::Match> &found)
{
    constexpr int leastRows = 3;
    constexpr double leastGlyphs = 40;
    static const QRegularExpression keyRow(QStringLiteral(R"(^[A-Za-z0-9+/=]{40,}$)"));
    const auto bodyWord = [&](qsizetype k) -> QRectF {
        const TextObservation &row = lines.at(k);
        if (ink.isNull())
            return keyRow.match(row.text).hasMatch() ? row.box : QRectF();
        const QRectF word = ink.firstWord(row);
        const double glyph = row.box.width() / double(std::max<qsizetype>(1, row.text.size()));
        if (word.isEmpty() || word.right() < row.box.right() - glyph || word.left() > row.box.left() + glyph)
            return {};
        return word;
    };
    const auto wide = [&](qsizetype k, const QRectF &word) {
        const double glyph = ink.isNull() ? 0 : ink.glyphWidth(lines.at(k));
        return ink.isNull() || word.width() * ink.pictureWidth() >= leastGlyphs * glyph;
    };
    const auto same = [](const QRectF &a, const QRectF &b, double glyph) {
        return std::abs(a.left() - b.left()) <= glyph && std::abs(a.right() - b.right()) <= glyph;
    };
    const auto coveredAlready = [&](qsizetype k) {
        return std::any_of(found.cbegin(), found.cend(), [&](const SecretDetector::Match &hit) {
            return hit.kind == u"Private key" && hit.box.intersects(lines.at(k).box);
        });
    };
    QList<bool> done(lines.size(), false);
    for (qsizetype first = 0; first < lines.size(); ++first) {
        if (done.at(first))
            continue;
        const QRectF firstWord = bodyWord(first);
        if (firstWord.isEmpty() || !wide(first, firstWord) || coveredAlready(first))
            continue;
        const double glyph =
            lines.at(first).box.width() / double(std::max<qsizetype>(1, lines.at(first).text.size()));
        QList<std::pair<qsizetype, QRectF>> rows{{first, firstWord}};
        std::optional<qsizetype> next = rowBelow(lines, first);
        for (; next; next = rowBelow(lines, *next)) {
            const QRectF word = bodyWord(*next);
            if (word.isEmpty() || !same(word, firstWord, 1.5 * glyph))
                break;
            rows.append({*next, word});
        }
        // The last row of a body is shorter: one word from the same left edge.
        if (next && rows.size() >= leastRows - 1) {
            const QRectF word = bodyWord(*next);
            if (!word.isEmpty() && std::abs(word.left() - firstWord.left()) <= 1.5 * glyph &&
                word.right() < firstWord.right())
                rows.append({*next, word});
        }
        if (rows.size() < leastRows)
            continue;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const auto &[k, word] = rows.at(r);
            done[k] = true;
            found.append({QStringLiteral("Private key"), coveringBox(false, lines.at(k), word),
                          SecretDetector::lineReach(lines, k), r > 0});
        }
    }
}

// The lines with a box much taller than the page's usual line (the reader took in some of the next row, or a
// window's edge read as "|") cut back to the rows the lines above and below it leave: a cover and its reach
// follow the box.
QList<TextObservation> trimmedLines(QList<TextObservation> lines)
{
    QList<double> heights;
    for (const TextObservation &line : std::as_const(lines))
        heights.append(line.box.height());
    if (heights.isEmpty())
        return lines;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const double usual = heights.at(heights.size() / 2);
    const QList<TextObservation> read = lines;
    for (TextObservation &line : lines) {
        if (line.box.height() <= 1.5 * usual)
            continue;
        QRectF box = line.box;
        for (const TextObservation &other : read) {
            const QRectF o = other.box;
            if (o == line.box || o.height() > 1.5 * usual || o.right() <= box.left() ||
                o.left() >= box.right())
                continue;
            if (o.center().y() < box.top() + usual / 2 && o.bottom() > box.top())
                box.setTop(o.bottom());
            else if (o.center().y() > box.bottom() - usual / 2 && o.top() < box.bottom())
                box.setBottom(o.top());
        }
        if (box.height() <= 0)
            continue;
        line.box = box;
        for (QRectF &unit : line.unitBoxes) {
            if (!unit.isEmpty()) {
                unit.setTop(std::max(unit.top(), box.top()));
                unit.setBottom(std::min(unit.bottom(), box.bottom()));
            }
        }
    }
    return lines;
}

// A known issuer's prefix as the reader may have misread or broken it, and the pieces of token text that
// follow it on its row ("TOKENeithub pat XoqL QESLPs1…", "Alzav2bZ jaHREITY vilgx…", "ghp_z@arkKhvt…"):
// sixteen characters or more, a capital or a digit early in the first piece, as no word of prose after such
// a prefix has; then pieces one or two blanks apart that hold a capital, a digit or a sign, across scraps of
// up to three characters between them. Double quotes, brackets and "=" end the token (a single quote is a
// misread glyph as often).
QString issuerPieces(const QString &prefix)
{
    return QStringLiteral(
               R"((?:%1)(?=(?:[^\s"()=] ?){16})(?=[^\s"()=]{0,12}[A-Z0-9])[^\s"()=]{3,})"
               R"((?: {1,2}(?:[^\s"()=]{1,3} {1,2}){0,2}(?=[^\s"()=]*[^\sa-z"()=])[^\s"()=]{1,40})*)")
        .arg(prefix);
}

// The hits of line i: every rule over its reading and its mended readings, its loose tokens, a secret
// setting's value, and what a hit there continues into on the rows below (a key block, a wrapped token).
QList<SecretDetector::Match> lineHits(const QList<TextObservation> &lines, qsizetype i,
                                      SecretDetector::Categories categories,
                                      const std::vector<SelectedRule> &selected,
                                      const std::vector<SelectedRule> &numbers, const TextInk &ink)
{
    const TextObservation &line = lines[i];
    const QRectF reach = SecretDetector::lineReach(lines, i);
    QList<SecretDetector::Match> hits;
    matchReading(line, reach, line.text, {}, selected, ink, hits);
    // The engine's noise in small monospace text hides tokens from the rules; the mended reading shows
    // them, and a secret found in both gives one box (dropped below as a repeat).
    const ReaderNoise::Mended mended = ReaderNoise::mend(line.text);
    if (mended.text != line.text)
        matchReading(line, reach, mended.text, &mended, selected, ink, hits);
    // Small and faint digits are often read as look-alike letters or signs.
    const ReaderNoise::Mended digits = ReaderNoise::mendDigits(line.text);
    if (digits.text != mended.text)
        matchReading(line, reach, digits.text, &digits, numbers, ink, hits);
    if (categories.testFlag(C::apiKeys))
        matchLooseTokens(line, reach, ink, hits);
    coverSettingValue(line, reach, categories, ink, hits);
    coverKeyBlock(lines, i, ink, hits);
    coverWrappedRows(lines, i, ink, hits);
    return hits;
}

} // namespace

const QList<SecretDetector::Rule> &SecretDetector::rules()
{
    static const QList<Rule> table{
        // The engine reads the dashes as look-alikes, quotes or fewer, often a stray sign or two before
        // them, and in small text a "V" for the "Y", a "W" for the "V" or a stray stop; the whole words are
        // hidden.
        {C::apiKeys, QStringLiteral("Private key"),
         QStringLiteral(R"((?:\S{1,3} )?\S{0,6}BEGIN [A-Z ]*PRI[VW]ATE[.,]? ?KE[YV¥])")},
        // Sixteen characters follow the prefix; the engine may lose or add one, or read one as a sign.
        {C::apiKeys, QStringLiteral("AWS key"),
         QStringLiteral(R"(\b(?:AKIA|ASIA)[A-Za-z0-9](?:\S{11,19}|\S{2,14} [A-Z0-9]\S{3,17}))")},
        {C::apiKeys, QStringLiteral("AWS key"), issuerPieces(QStringLiteral(R"((?<![a-z0-9])A[KS][IlT1]A)"))},
        {C::apiKeys, QStringLiteral("API key"),
         QStringLiteral(R"(\b(?:sk|pk|rk)[-_](?:live|test|proj|ant)[-_A-Za-z0-9]{12,}\b)")},
        {C::apiKeys, QStringLiteral("API key"), QStringLiteral(R"(\bsk-[A-Za-z0-9_\-]{20,}\b)")},
        // The same with its separators read as blanks or its "proj" broken ("sk live _jeEX…", "sk-pro j-Pvx
        // ERG YPuC6…"): twenty characters or more of pieces that hold a capital or a digit, and scraps of up
        // to three small letters between them, to the row's first sign of code or prose.
        {C::apiKeys, QStringLiteral("API key"),
         QStringLiteral(
             R"((?<![A-Za-z0-9])(?:sk|pk|rk)(?:[-_ ]{1,2}(?:live|test)|- ?pro ?[j}])[-_ ]{1,2}(?=(?:[A-Za-z0-9_\-¥?] ?){20})(?=[A-Za-z0-9_\-¥]*[A-Z0-9])[A-Za-z0-9][A-Za-z0-9_\-¥]{2,}(?: (?:(?=\S*[A-Z0-9])[A-Za-z0-9_\-¥?]+|[a-z]{1,3}(?!\S)))*)")},
        {C::apiKeys, QStringLiteral("GitHub token"),
         QStringLiteral(R"(\bgh[pousr]_[A-Za-z0-9]{30,}\b|\bgithub_pat_[A-Za-z0-9_]{30,}\b)")},
        {C::apiKeys, QStringLiteral("GitHub token"),
         issuerPieces(QStringLiteral(
             R"((?<![A-Za-z0-9])[gce]h[pousr][_ ]|(?<![a-z0-9])[gce]{0,2}[il1]t ?hub[ _]pat[ _])"))},
        {C::apiKeys, QStringLiteral("Slack token"), QStringLiteral(R"(\bxox[baprs]-[A-Za-z0-9\-]{10,}\b)")},
        {C::apiKeys, QStringLiteral("Slack token"),
         issuerPieces(QStringLiteral(R"((?<![A-Za-z0-9])xox[baprs][-_ ])"))},
        {C::apiKeys, QStringLiteral("Google key"), QStringLiteral(R"(\bAIza[0-9A-Za-z_\-]{35}\b)")},
        // The same read from small text: its "I" read as an "l", a "T" or a "1", broken at up to three
        // blanks,
        // a character lost or added; the first piece holds a capital or a digit, as no word of prose does.
        {C::apiKeys, QStringLiteral("Google key"),
         QStringLiteral(
             R"(\bA[IlT1|!]za(?=[0-9A-Za-z_\-¥ ]{33,})(?=[0-9a-z_\-¥]{0,12}[A-Z0-9])[0-9A-Za-z_\-¥]{6,}(?: [0-9A-Za-z_\-¥]+){0,3})")},
        {C::apiKeys, QStringLiteral("Google key"),
         issuerPieces(QStringLiteral(R"((?<![A-Za-z0-9])A[IlLTf1|!]za)"))},
        // A JSON header in base64url ("{"…" is "eyJ…") of 20 characters or more, with whatever parts follow:
        // the engine often loses or misreads a part's full stop, and two parts are a token's payload still.
        {C::apiKeys, QStringLiteral("JWT"),
         QStringLiteral(R"(\beyJ[A-Za-z0-9_\-]{17,}(?:\.[A-Za-z0-9_\-]+)*)")},
        // What follows "Bearer" up to a closing quote or the line's end, however the engine broke it.
        {C::apiKeys, QStringLiteral("Bearer token"),
         QStringLiteral(R"((?i)(?<=\bbearer\s{1,3})[A-Za-z0-9\-._~+/]{8,}[^"'\u201c\u201d]*)")},
        // The keyword may end a setting's name (DB_PASSWORD, GITHUB_TOKEN) or begin one (SECRET_KEY): "_" is
        // a word character, so a plain word boundary never sees those.
        {C::apiKeys, QStringLiteral("Secret"),
         QStringLiteral(
             R"((?i)(?<![A-Za-z0-9])(password|passwd|pwd|secret|token|api[_ -]?key)(?:_[A-Za-z0-9_]{0,32})?(?![A-Za-z0-9])\s*[:=]\s*\S{4,})")},
        // The password of an address with credentials ("postgres://user:password@host/db") up to its "/" or
        // blank: the reader may lose the "@", or put a blank after the scheme's ":". A port is no password.
        {C::apiKeys, QStringLiteral("Password in address"),
         QStringLiteral(R"((?<=:{1,2}\s?//\s?[^\s:/@]{1,64}\s?:\s?)(?![0-9]+(?:/|\s|$))[^\s/]{4,128})")},
        // The same with the scheme's ":" read as a letter or a sign glued to the "//" ("posteres t//app
        // :LoyTo2Xn").
        {C::apiKeys, QStringLiteral("Password in address"),
         QStringLiteral(R"((?<=[A-Za-z][;?!]?//\s?[^\s:/@]{1,64}\s?:\s?)(?![0-9]+(?:/|\s|$))[^\s/]{4,128})")},
        {C::apiKeys, QStringLiteral("Token"),
         QStringLiteral(R"(\b[A-Fa-f0-9]{32,}\b|\b[A-Za-z0-9+/_\-]{40,}={0,2}\b)")},
        // Runs bounded as the mail standards bound them (local part 64, domain 253): unbounded, one long word
        // without an "@" costs time in the square of its length.
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(R"([A-Za-z0-9._%+\-]{1,64}@[A-Za-z0-9.\-]{1,253}\.[A-Za-z]{2,63})")},
        // An address in both brackets with its "@" and full stops lost: a long name and a known top-level
        // domain after a blank or a comma, not after code's ", ", at most four blanks in it
        // ("<bzyuuhsrqbeGnexbn Jk co ,uk>").
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(
             R"re((?<=<)(?![^<>]*?(?:\s[^\s<>]*){5})(?=[^<>]*?[A-Za-z]{7})[^\s<>/:;()"'=][^<>/:;()"'=]{11,99}(?<!,)(?: [.,]?|[.,])(?:%1)(?=>))re")
             .arg(ReaderNoise::topLevelDomains())},
        // An address in angle brackets whose "<" the reader took for a letter: a word that ends in a known
        // top-level domain and the closing ">" ("Shpjif-bdeoeiepvivgsx.co.uk>").
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(R"re((?<!\S)[^\s<>"'=/:;()]{6,}\.(?:%1)[^\s<>"'=/:;()]{0,4}>)re")
             .arg(ReaderNoise::topLevelDomains())},
        // A setting's address whose "@" the reader took for a letter: an initial, a full stop, then the
        // name and the domain run together, long enough for both ("owner=b.vcdiaertjo.com").
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(R"((?<=[=:])[a-z0-9][.,\-][a-z0-9]{8,64}\.(?:%1|c[ao]n)\b(?![.\-]))")
             .arg(ReaderNoise::topLevelDomains())},
        // A setting's address read with blanks or signs where its "@" and full stops were, an initial
        // first ("owner=m.ajutvdo Jeo .com", "owner=q .quvbydssfb com", "owner=r .kFtqud}npd.com"); a host's
        // name, read clean, is no address.
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(
             R"((?<=[=:])(?![a-z0-9.\-]+\.(?:%1)\b)[a-z0-9]{1,2}(?: ?[.,] ?| )[^\s=/:]{4,40}(?: [^\s=/:]{1,20})?(?: ?[.,] ?(?:%1|c[ao]n)| (?:com|org|net|c[ao]n))\b(?![.\-]))")
             .arg(ReaderNoise::topLevelDomains())},
        // An address whose domain the reader broke before its top-level domain ("c.glord@ jem: .com",
        // "y,vbeuf@ullb ,com").
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(R"([A-Za-z0-9._%+\-,]{1,64}@ ?[A-Za-z0-9.\-]{1,253}[ .,:]{1,3}(?:%1)\b)")
             .arg(ReaderNoise::topLevelDomains())},
        // An address whose "@" the engine lost, known by a local part of two small names joined by a comma
        // (its full stop as read; prose puts a blank after a comma) and a known top-level domain.
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(
             R"((?<![A-Za-z0-9.,@/])[a-z0-9]{2,64},[a-z0-9]{2,64}(?: ?[a-z0-9\-]{1,63})?[.,](?:%1)\b)")
             .arg(ReaderNoise::topLevelDomains())},
        // An address in angle brackets after a name ("Dana Kim <dana.kim@mail.co.uk>") however the reader
        // broke it: what the brackets hold when it has an "@" or ends in a full stop and a known top-level
        // domain (and a few signs the reader added), with no path, no code's signs but the ";" the reader
        // takes a "j" for, and at most three blanks in it.
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(
             R"re((?<=<)(?![^<>]*?(?:\s[^\s<>]*){4})(?=[^<>]{0,100}@|[^<>]{0,100}\.(?:%1)[^\s<>]{0,4}(?:>|$))[^\s<>/:;()"'=][^<>/:()"'=]{3,99}(?=>|$))re")
             .arg(ReaderNoise::topLevelDomains())},
        // An address in angle brackets whose ">" and top-level domain the reader lost: what follows a "<"
        // after a capitalised name to the line's end, a full stop or comma early in it, ten characters or
        // more, at most
        // two blanks ("Dana Kim <eixlc.dramokanglig. 9.").
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(
             R"re((?<=[A-Z][a-z]{1,20} <)(?=[^\s<>]{1,40}[.,])[A-Za-z0-9][^\s<>/:;()"'=]{9,99}(?: [^\s<>/:;()"'=]{1,20}){0,2}$)re")},
        {C::phoneNumbers, QStringLiteral("Phone"),
         QStringLiteral(R"((?<!\d)(\+?\d{1,3}[\s.\-]?)?\(?\d{3}\)?[\s.\-]?\d{3}[\s.\-]?\d{4}(?!\d))")},
        // After a country's "+", a number with a digit of its last group lost ("+1 415 499 155").
        {C::phoneNumbers, QStringLiteral("Phone"),
         QStringLiteral(R"((?<![\w+])\+\d{1,3}[\s.\-]?\d{3}[\s.\-]?\d{3}[\s.\-]?\d{3}(?![\d.,]\d|\d))")},
        {C::cardNumbers, QStringLiteral("Card"), QStringLiteral(R"((?<!\d)(?:\d[ \-]?){13,19}(?!\d))"), true},
        // Printed in a card's four groups of four, a number is hidden even when a misread digit spoils its
        // checksum, or the reader lost or doubled one of the last group.
        {C::cardNumbers, QStringLiteral("Card"),
         QStringLiteral(R"((?<!\d)\d{4}([ \-])\d{4}\1\d{4}\1\d{3,5}(?!\d))")},
        // The same with a sign the reader put before a blank or a dash, or a dash for a blank ("4463, 7067
        // 4899" 3387", "4561 8162-4743 2045"); not a list of years or counts (", " every time).
        {C::cardNumbers, QStringLiteral("Card"),
         QStringLiteral(
             R"((?<![\d,.])(?!\d{4}, \d{4}, )\d{4}[,.'"’”]?[ \-]\d{4}[,.'"’”]?[ \-]\d{4}[,.'"’”]?[ \-]\d{3,5}(?!\d))")},
        // Or with one digit of a group read as a sign ("4684 8784 2984 0/33").
        {C::cardNumbers, QStringLiteral("Card"),
         QStringLiteral(
             R"((?<![\w/])(?:(?:\d{4}|(?=\S{4}(?!\S))\d{0,3}[/?%&$#@!|]\d{0,3})[ \-]){3}(?:\d{4}|(?=\S{4}(?!\S))\d{0,3}[/?%&$#@!|]\d{0,3})(?![\w/]))")},
        // The reader glues an address to the word before it in small text ("deployB10.226.243.102", its
        // "@" read as a letter) and may double a full stop.
        // After a user's "@" ("deploy@10,24 73.64"), four numbers are an address however the reader put
        // their full stops, or three after a scrap where the first was ("deploy@ia.21.147.25").
        {C::ipAddresses, QStringLiteral("IP address"),
         QStringLiteral(
             R"((?<=@)(?:[A-Za-z\d]{1,2}\.|\d{1,3}(?: ?[.,]{1,2} ?| ))\d{1,3}(?: ?[.,]{1,2} ?| )\d{1,3}(?: ?[.,]{1,2} ?| )\d{1,3}(?!\d))")},
        // A user's address glued to the user's name, its "@" and first number read as up to three letters or
        // signs ("deployeld.115.94.212", "deployete. 5.231.107", a stop read as a dash): the last three
        // numbers, six digits or more, as no version has them.
        {C::ipAddresses, QStringLiteral("IP address"),
         QStringLiteral(
             R"((?<=[A-Za-z]{3})[A-Za-z@]{1,3}\. ?(?=(?:\d[.\-]?){6})(?:(?:25[0-5]|2[0-4]\d|1?\d?\d)[.\-]){2}(?:25[0-5]|2[0-4]\d|1?\d?\d)(?!\d|\.\d))")},
        // The same with the first number glued to the letters read for the "@" and a full stop read as a
        // comma ("deployei0.237.245,240"): eight digits or more.
        {C::ipAddresses, QStringLiteral("IP address"),
         QStringLiteral(
             R"((?<=[A-Za-z]{3})[A-Za-z@]{1,2}(?=(?:\d[.,]?){8})(?:25[0-5]|2[0-4]\d|1?\d?\d)(?:[.,](?:25[0-5]|2[0-4]\d|1?\d?\d)){3}(?![\d.,]\d))")},
        {C::ipAddresses, QStringLiteral("IP address"),
         QStringLiteral(
             R"((?<![\d.])(?:(?:25[0-5]|2[0-4]\d|1?\d?\d)\.\.?){3}(?:25[0-5]|2[0-4]\d|1?\d?\d)(?!\d))")},
        // The reader loses a digit of any group in small text; a date (dd-mm-yyyy) is no number of a
        // person.
        {C::ssns, QStringLiteral("SSN"),
         QStringLiteral(R"((?<![\d-])(?!\d\d-\d\d?-(?:19|20)\d\d(?!\d))\d{2,3}-\d{1,2}-\d{3,4}(?![\d-]))")},
        // With its dashes read as full stops or doubled ("505.28.7206", "562—-55-6073"); not a decimal.
        {C::ssns, QStringLiteral("SSN"),
         QStringLiteral(
             R"((?<![\d.,\-])\d{3}[-.\x{2013}\x{2014}]{1,2}\d{2}[-.\x{2013}\x{2014}]{1,2}\d{4}(?![\d\-]|[.,]\d))")},
    };
    return table;
}

QList<std::pair<SecretDetector::Category, QString>> SecretDetector::categoryLabels()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("SecretDetector", text); };
    return {{C::apiKeys, tr("API keys & tokens")},  {C::emails, tr("Emails")},
            {C::phoneNumbers, tr("Phone numbers")}, {C::cardNumbers, tr("Card numbers")},
            {C::ipAddresses, tr("IP addresses")},   {C::ssns, tr("SSNs")}};
}

TextEngine::Options SecretDetector::engineOptions()
{
    TextEngine::Options options{TextRecognizer::engineLanguages({}), false};
    options.textRegions = true;
    return options;
}

QList<SecretDetector::Match> SecretDetector::detect(const QImage &image, Categories categories)
{
    const TextEngine::Options options = engineOptions();
    if (options.languages.isEmpty())
        return {};
    const std::optional<QList<TextObservation>> lines = TextEngine::read(image, options);
    return lines ? matchLines(*lines, categories, image) : QList<Match>{};
}

QList<SecretDetector::Match> SecretDetector::matchLines(const QList<TextObservation> &readLines,
                                                        Categories categories, const QImage &picture)
{
    const QList<TextObservation> lines = trimmedLines(readLines);
    const TextInk ink(picture);
    // Compiled once for every capture after: a compiled pattern is only read, from any thread.
    static const std::vector<std::unique_ptr<icu::RegexPattern>> patterns = [] {
        std::vector<std::unique_ptr<icu::RegexPattern>> all;
        for (const Rule &rule : rules())
            all.push_back(compiled(rule.pattern));
        return all;
    }();
    std::vector<SelectedRule> selected;
    std::vector<SelectedRule> numbers; // the rules of numbers alone, for the digits' reading
    for (qsizetype r = 0; r < rules().size(); ++r) {
        const Rule &rule = rules().at(r);
        if (!categories.testFlag(rule.category))
            continue;
        selected.push_back({&rule, patterns.at(size_t(r)).get()});
        if (SecretDetector::Categories(C::phoneNumbers | C::cardNumbers | C::ipAddresses | C::ssns)
                .testFlag(rule.category))
            numbers.push_back(selected.back());
    }
    // Each line's hits depend on that line alone (and on the others only to read them): a screenful takes
    // tens of milliseconds of rules on one thread, after the reading, with the file waiting on it.
    QList<QList<Match>> perLine(lines.size());
    BandWorkers::run(int(lines.size()),
                     [&](int i) { perLine[i] = lineHits(lines, i, categories, selected, numbers, ink); });
    QList<Match> found;
    QList<QString> secretOf(lines.size()); // the kind of each line's first secret
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<Match> &hits = perLine.at(i);
        const auto secret =
            std::find_if(hits.cbegin(), hits.cend(), [](const Match &hit) { return !hit.continued; });
        secretOf[i] = secret == hits.cend() ? QString() : secret->kind;
        found.append(hits);
    }
    if (categories.testFlag(C::apiKeys))
        coverKeyBodies(lines, ink, found);
    coverUnsureNeighbours(lines, secretOf, ink, found);
    return dropContainedMatches(found);
}

int SecretDetector::Match::countSecrets(const QList<Match> &matches)
{
    return int(
        std::count_if(matches.cbegin(), matches.cend(), [](const Match &match) { return !match.continued; }));
}

QRectF SecretDetector::lineReach(const QList<TextObservation> &lines, qsizetype i)
{
    const QRectF own = lines.at(i).box;
    if (own.isEmpty())
        return {};
    double top = 0;
    double bottom = 1;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QRectF other = lines.at(k).box;
        if (k == i || other.isEmpty() || other.right() <= own.left() || other.left() >= own.right())
            continue;
        if (other.center().y() < own.center().y())
            top = std::max(top, std::min(own.top(), (other.bottom() + own.top()) / 2));
        else if (other.center().y() > own.center().y())
            bottom = std::min(bottom, std::max(own.bottom(), (own.bottom() + other.top()) / 2));
    }
    return QRectF(0, top, 1, bottom - top);
}

QList<QRectF> SecretDetector::detectFaces(const QImage &image)
{
    return image.isNull() ? QList<QRectF>() : facesInGrey(image.convertToFormat(QImage::Format_Grayscale8));
}

QList<QRectF> SecretDetector::facesInGrey(const QImage &grey)
{
    if (grey.isNull())
        return {};
    QList<QRectF> boxes;
    for (const QRectF &face : FaceFinder::find(grey)) {
        const QRectF grown = grownFace(face);
        if (!grown.isEmpty())
            boxes.append(grown);
    }
    return boxes;
}

QRectF SecretDetector::grownFace(const QRectF &face)
{
    const QRectF grown(face.x() - 0.2 * face.width(), face.y() - 0.35 * face.height(), 1.4 * face.width(),
                       1.5 * face.height());
    return grown.intersected(QRectF(0, 0, 1, 1));
}

bool SecretDetector::passesLuhn(const QString &text)
{
    QList<int> digits;
    for (const QChar c : text) {
        const int value = c.digitValue();
        if (value >= 0)
            digits.append(value);
    }
    if (digits.size() < 13 || digits.size() > 19)
        return false;
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        int digit = digits.at(digits.size() - 1 - i);
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return sum % 10 == 0;
}

QList<SecretDetector::Match> SecretDetector::dropContainedMatches(const QList<Match> &matches)
{
    QList<Match> kept;
    for (const Match &match : matches) {
        const bool repeated =
            std::any_of(kept.cbegin(), kept.cend(), [&](const Match &k) { return k.box == match.box; });
        if (repeated)
            continue;
        // QRectF::contains(QRectF) counts shared edges as inside.
        const bool covered = std::any_of(matches.cbegin(), matches.cend(), [&](const Match &other) {
            return other.box != match.box && other.box.contains(match.box);
        });
        if (!covered)
            kept.append(match);
    }
    return kept;
}

} // namespace quillo
