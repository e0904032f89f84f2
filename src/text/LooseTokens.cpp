// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/LooseTokens.h"

#include <QStringView>

#include <algorithm>

#include <optional>

namespace quillo {

namespace {

// A key on its own: 16 characters or more with digits, capitals and small letters mixed.
constexpr qsizetype keyLength = 16;
// What a run must hold, scraps and blanks aside, to be covered.
constexpr qsizetype runLength = 20;
// Words this short between two pieces are scraps of the same token.
constexpr qsizetype scrapLength = 2;

struct Word
{
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype blanksBefore = 0; // blanks between this word and the one before; -1 after a separator
};

bool separator(QChar c)
{
    return c == u'=' || c == u':';
}

// Code's calls, arguments, members and quoted values ("window.setTimeout(renderChartV2,", "isValidUuid("…")")
// are no token text; keys never hold these, so words end there too. The parts stay joined: a key the
// engine misread with a full stop inside is still one run.
bool splitter(QChar c)
{
    return c == u'(' || c == u')' || c == u',' || c == u'.' || c == u'"';
}

bool endsWord(QChar c)
{
    return c.isSpace() || separator(c) || splitter(c);
}

QList<Word> wordsOf(const QString &text)
{
    QList<Word> words;
    qsizetype blanks = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i).isSpace()) {
            ++blanks;
            ++i;
            continue;
        }
        if (separator(text.at(i))) {
            blanks = -1;
            ++i;
            continue;
        }
        if (splitter(text.at(i))) {
            ++i;
            continue;
        }
        Word word{i, i, blanks};
        // An address's "//" starts a word: the reader may lose the scheme's ":" ("https//ehp_t7PJ…").
        while (word.to < text.size() && !endsWord(text.at(word.to)) &&
               (word.to == word.from || QStringView(text).mid(word.to, 2) != u"//"))
            ++word.to;
        words.append(word);
        i = word.to;
        blanks = 0;
    }
    return words;
}

// How often a key's characters change between digits, capitals and small letters, at least: random text
// does it every few characters, a name with a version ("LICENSE-2.0", "Ctrl+Shift+3") or a path hardly.
constexpr int keyChanges = 5;

struct Looks
{
    int digits = 0;
    int capitals = 0;
    int smalls = 0;
    int changes = 0;            // between digits, capitals and small letters, signs aside
    bool capitalInside = false; // a capital after a small letter
};

int classOf(QChar c)
{
    return c.isDigit() ? 1 : c.isUpper() ? 2 : c.isLower() ? 3 : 0;
}

Looks looksOf(QStringView word)
{
    Looks looks;
    QChar previous;
    int previousClass = 0;
    for (const QChar c : word) {
        const int kind = classOf(c);
        looks.digits += kind == 1;
        looks.capitals += kind == 2;
        looks.smalls += kind == 3;
        if (kind == 2 && previous.isLower())
            looks.capitalInside = true;
        if (kind != 0) {
            looks.changes += previousClass != 0 && kind != previousClass;
            previousClass = kind;
        }
        previous = c;
    }
    return looks;
}

// Slashes between a word's letters and digits: a path or a name of parts ("askClaude/imageBlock/5K") has
// several, a key hardly one.
qsizetype innerSlashes(QStringView word)
{
    qsizetype first = 0;
    while (first < word.size() && !word.at(first).isLetterOrNumber())
        ++first;
    return word.mid(first).count(u'/');
}

bool isKey(QStringView word)
{
    const Looks looks = looksOf(word);
    return word.size() >= keyLength && looks.digits >= 1 && looks.capitals >= 2 && looks.smalls >= 2 &&
           looks.changes >= keyChanges && innerSlashes(word) <= 1 && !LooseTokens::readsAsNames(word);
}

// A piece of token text: letters with digits among them, or a capital inside a word.
bool isPiece(QStringView word)
{
    const Looks looks = looksOf(word);
    return (looks.digits > 0 && looks.capitals + looks.smalls > 0) || looks.capitalInside;
}

// Whether the word at [from, to) ends in a token's joiner, or one follows it.
bool endsInJoiner(const QString &text, qsizetype from, qsizetype to)
{
    const QStringView joiners(u",._-");
    return (to > from && joiners.contains(text.at(to - 1))) ||
           (to < text.size() && joiners.contains(text.at(to)));
}

// The covered range of the run words[first..last], or nothing when it is no token.
std::optional<std::pair<qsizetype, qsizetype>> coveredRun(const QString &text, const QList<Word> &words,
                                                          qsizetype first, qsizetype last)
{
    qsizetype length = 0;
    bool key = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QStringView word = QStringView(text).mid(words[i].from, words[i].to - words[i].from);
        length += word.size();
        key = key || isKey(word);
    }
    if (!key || length < runLength)
        return std::nullopt;
    // A word glued to the run by a token's joiner before it ("xzohp, onhl…") is the token's start.
    qsizetype from = words[first].from;
    if (first > 0 && words[first].blanksBefore == 1) {
        const Word &before = words[first - 1];
        if (endsInJoiner(text, before.from, before.to))
            from = before.from;
    }
    return std::pair(from, words[last].to);
}

} // namespace

bool LooseTokens::readsAsNames(QStringView text)
{
    // Names are made of words ("ChartWidgetOptionsV2", "example/chartWidget/branch"): most of their letters
    // stand in runs of small letters, a capital before; random key text seldom has such runs.
    constexpr qsizetype shortestWord = 3;
    constexpr double namesShare = 0.75;
    qsizetype characters = 0;
    qsizetype inWords = 0;
    qsizetype words = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (!text.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        const qsizetype capital = text.at(i).isUpper() ? 1 : 0;
        qsizetype end = i + capital;
        while (end < text.size() && text.at(end).isLower())
            ++end;
        const qsizetype run = std::max<qsizetype>(end - i, 1);
        characters += run;
        if (run >= shortestWord && run - capital >= 2) {
            inWords += run;
            ++words;
        }
        i += run;
    }
    // One long run alone is a hex digest's letters, not names.
    return words >= 2 && double(inWords) >= namesShare * double(characters);
}

// A hex digest's characters, and the look-alikes the engine reads for them in small or faint text ("o" and
// "@" for 0, "s" for 5, "¢" for c).
bool isHexDigit(QChar c)
{
    return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool hexLike(QChar c)
{
    return isHexDigit(c) || QStringView(u"oOsSgqilIzZP@°¢©é%#&$|?/\"").contains(c);
}

// A hex digest the engine misread and broke at a blank or at a sign it read inside ("c716205afcOfc267f8c97f97
// 1beecb7 f0325fa0f"): words of hex characters and their look-alikes one blank apart, long enough for a
// digest, with digits among them and one long piece. Words of prose have no digits, a dump's groups no long
// piece.
QList<std::pair<qsizetype, qsizetype>> hexRuns(const QString &text, const QList<Word> &words)
{
    constexpr qsizetype digestLength = 32;
    constexpr qsizetype longPiece = 12;
    constexpr qsizetype leastDigits = 6;
    const auto count = [&](qsizetype i, auto take) {
        const QStringView word = QStringView(text).mid(words[i].from, words[i].to - words[i].from);
        return qsizetype(std::count_if(word.begin(), word.end(), take));
    };
    const auto length = [&](qsizetype i) { return words[i].to - words[i].from; };
    const auto piece = [&](qsizetype i) { return 10 * count(i, hexLike) >= 9 * length(i); };
    QList<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype first = 0; first < words.size();) {
        if (!piece(first)) {
            ++first;
            continue;
        }
        qsizetype last = first;
        while (last + 1 < words.size() && words[last + 1].blanksBefore >= 0 &&
               words[last + 1].blanksBefore <= 1 && piece(last + 1))
            ++last;
        qsizetype total = 0, hex = 0, digits = 0, longest = 0;
        for (qsizetype i = first; i <= last; ++i) {
            total += length(i);
            hex += count(i, isHexDigit);
            digits += count(i, [](QChar c) { return c.isDigit(); });
            longest = std::max(longest, length(i));
        }
        if (total >= digestLength && 10 * hex >= 7 * total && digits >= leastDigits && longest >= longPiece)
            runs.append({words[first].from, words[last].to});
        first = last + 1;
    }
    return runs;
}

QList<std::pair<qsizetype, qsizetype>> LooseTokens::in(const QString &text)
{
    const QList<Word> words = wordsOf(text);
    QList<std::pair<qsizetype, qsizetype>> runs = hexRuns(text, words);
    const auto piece = [&](qsizetype i) {
        return isPiece(QStringView(text).mid(words[i].from, words[i].to - words[i].from));
    };
    const auto scrap = [&](qsizetype i) { return words[i].to - words[i].from <= scrapLength; };
    // Parts split at code's signs follow their word without a blank.
    const auto joined = [&](qsizetype i) { return words[i].blanksBefore >= 0 && words[i].blanksBefore <= 2; };
    for (qsizetype first = 0; first < words.size();) {
        if (!piece(first)) {
            ++first;
            continue;
        }
        qsizetype last = first;
        // Further pieces, across scraps between them.
        for (qsizetype next = first + 1; next < words.size() && joined(next); ++next) {
            if (piece(next))
                last = next;
            else if (!scrap(next))
                break;
        }
        if (const auto run = coveredRun(text, words, first, last))
            runs.append(*run);
        first = last + 1;
    }
    return runs;
}

} // namespace quillo
