// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ReaderNoise.h"

#include <QRegularExpression>

namespace quillo {

namespace {

// Punctuation that joins the parts of tokens, addresses and settings; the engine spaces it out.
bool joinsAfter(QChar c)
{
    return QStringView(u".-_@/=:").contains(c);
}

bool joinsBefore(QChar c)
{
    return QStringView(u".-_@").contains(c);
}

bool tokenCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// A lone space between token characters that the punctuation beside it joins.
bool insertedSpace(const QString &text, qsizetype i)
{
    if (text.at(i) != u' ' || i == 0 || i + 1 >= text.size())
        return false;
    const QChar before = text.at(i - 1);
    const QChar after = text.at(i + 1);
    if (before.isSpace() || after.isSpace())
        return false;
    return (joinsAfter(before) && !joinsAfter(after)) || (joinsBefore(after) && tokenCharacter(before));
}

void append(ReaderNoise::Mended &mended, QChar c, qsizetype origin)
{
    mended.text.append(c);
    mended.origin.append(origin);
}

// Letters the engine reads as look-alike signs in small monospace text ("4¥0x9" for "4fQx9"): as a sign
// they would end a token run. The letter put back need not be the right one; a run of token characters
// is all the rules look at.
void mendLookalikes(ReaderNoise::Mended &mended)
{
    mended.text.replace(u'¥', u'Y');
}

// Prefixes that are fixed by their issuers, mended in place (same length).
void mendPrefixes(ReaderNoise::Mended &mended)
{
    // A setting's "=" read as an "e" between a password's name in capitals and a value of small letters
    // and digits ("DB_PASSWORDezypsh2-…").
    static const QRegularExpression setting(
        QStringLiteral(R"((?<=PASSWORD|PASSWD|SECRET)e(?=[a-z0-9]\S{5}))"));
    for (auto it = setting.globalMatch(mended.text); it.hasNext();)
        mended.text[it.next().capturedStart(0)] = u'=';

    // "sk-proj-…" and its kin with the "s" read as a "5" or a capital.
    static const QRegularExpression apiKey(
        QStringLiteral(R"((?<![A-Za-z0-9])[5S](?=k[-_](?:live|test|proj|ant)[-_]))"));
    for (auto it = apiKey.globalMatch(mended.text); it.hasNext();)
        mended.text[it.next().capturedStart(0)] = u's';

    // AIza with its "I" read as an "l" or a "1", at the start of a word of about 39.
    static const QRegularExpression google(
        QStringLiteral(R"((?<![A-Za-z0-9])A[T1lI|!](?=za[0-9A-Za-z_\-]{31,}))"));
    for (auto it = google.globalMatch(mended.text); it.hasNext();)
        mended.text[it.next().capturedStart(0) + 1] = u'I';

    // AKIA / ASIA with their "I" misread, at the start of a word of about 20.
    static const QRegularExpression aws(
        QStringLiteral(R"((?<![A-Za-z0-9])(A[KS])[T1lI|!]([A4])(?=[A-Z0-9]{12,20}(?![A-Za-z0-9])))"));
    for (auto it = aws.globalMatch(mended.text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        mended.text.replace(match.capturedStart(0), 4, match.captured(1) + QStringLiteral("IA"));
    }
}

// Letters and digits a source-host token has after its prefix, and how many of them the engine reads
// before it breaks the token at a space (when it does).
constexpr qsizetype tokenBody = 30;
constexpr qsizetype firstPiece = 12;
constexpr int maxPieces = 3;

// A further run of a broken token: the engine puts one or two spaces where it breaks one. The run ends a
// word, or the user part of an address ("https://x:ghp_…@host/…").
QRegularExpression tokenPiece()
{
    return QRegularExpression(QStringLiteral(R"(\G( {1,2})[A-Za-z0-9]+(?=[\s@]|$))"));
}

qsizetype spacesOf(const QRegularExpressionMatch &piece)
{
    return piece.capturedLength(1);
}

// How many letters and digits the runs at `at` hold: the first run and up to maxPieces more, each after a
// single space (a token the engine broke).
qsizetype tokenRunsAt(const QString &text, qsizetype at)
{
    static const QRegularExpression run(QStringLiteral(R"(\G[A-Za-z0-9]+(?![A-Za-z0-9_]))"));
    static const QRegularExpression piece = tokenPiece();
    const QRegularExpressionMatch first = run.match(text, at);
    if (!first.hasMatch())
        return 0;
    qsizetype length = first.capturedLength(0);
    qsizetype end = first.capturedEnd(0);
    for (int joined = 0; joined < maxPieces && length >= firstPiece; ++joined) {
        const QRegularExpressionMatch next = piece.match(text, end);
        if (!next.hasMatch())
            break;
        length += next.capturedLength(0) - spacesOf(next);
        end = next.capturedEnd(0);
    }
    return length;
}

// A source-host token whose "g" was read as a "c" or an "a" ("chp_R7mQ…"), told from a word by the length
// of the runs that follow.
void mendTokenPrefix(ReaderNoise::Mended &mended)
{
    static const QRegularExpression token(QStringLiteral(R"((?<![A-Za-z0-9_])[ac]h[pousr]_(?=[A-Za-z0-9]))"));
    for (auto it = token.globalMatch(mended.text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (tokenRunsAt(mended.text, match.capturedEnd(0)) >= tokenBody)
            mended.text[match.capturedStart(0)] = u'g';
    }
}

// A source-host token whose underscore was read as a space, or not at all; the token may also be broken at
// a space further on ("ghp R7mQ…6F jGu1…"), which joinTokenPieces mends once the underscore is back.
void mendTokenUnderscore(ReaderNoise::Mended &mended)
{
    static const QRegularExpression token(QStringLiteral(R"((?<![A-Za-z0-9_])gh[pousr]( ?)(?=[A-Za-z0-9]))"));
    QRegularExpressionMatch match = token.match(mended.text);
    while (match.hasMatch()) {
        const qsizetype at = match.capturedStart(1);
        if (tokenRunsAt(mended.text, match.capturedEnd(0)) >= tokenBody) {
            if (match.capturedLength(1) == 1) {
                mended.text[at] = u'_';
            } else {
                mended.text.insert(at, u'_');
                mended.origin.insert(at, mended.origin.at(at - 1));
            }
        }
        match = token.match(mended.text, at + 1);
    }
}

// A source-host token glued to the setting name before it, whose "=" the engine lost ("GITHUB_TOKEghp_…"):
// the lower-case prefix after upper-case letters starts a word of its own.
void separateGluedToken(ReaderNoise::Mended &mended)
{
    static const QRegularExpression glued(QStringLiteral(R"((?<=[A-Z])gh[pousr]_(?=[A-Za-z0-9]))"));
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match = glued.match(mended.text, from);
        if (!match.hasMatch())
            break;
        const qsizetype at = match.capturedStart(0);
        mended.text.insert(at, u' ');
        mended.origin.insert(at, mended.origin.at(at));
        from = match.capturedEnd(0) + 1;
    }
}

// A token with an issuer's prefix that the engine broke at a space ("ghp_R7mQ…6F jGu1…"): the letter and
// digit runs right after it are put back on (not for prefixes of fixed-length keys, which a following word
// would spoil). Text after such a prefix is hardly ever prose.
void joinTokenPieces(ReaderNoise::Mended &mended)
{
    static const QRegularExpression token(QStringLiteral(
        R"((?<![A-Za-z0-9_])(?:gh[pousr]_|github_pat_|[spr]k[-_]|xox[baprs]-)[A-Za-z0-9_\-]*)"));
    static const QRegularExpression piece = tokenPiece();
    qsizetype from = 0;
    for (QRegularExpressionMatch match = token.match(mended.text); match.hasMatch();
         match = token.match(mended.text, from)) {
        qsizetype end = match.capturedEnd(0);
        for (int joined = 0; joined < maxPieces; ++joined) {
            const QRegularExpressionMatch next = piece.match(mended.text, end);
            if (!next.hasMatch())
                break;
            const qsizetype spaces = spacesOf(next);
            mended.text.remove(end, spaces);
            mended.origin.remove(end, spaces);
            end = next.capturedEnd(0) - spaces;
        }
        from = end;
    }
}

bool base64url(QChar c)
{
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'_' || c == u'-';
}

// The marks the engine reads a token's full stop as.
bool stopLookalike(QChar c)
{
    return QStringView(u".,;:·'`").contains(c);
}

// A signed web token (base64url parts joined by full stops, the first a JSON header, so "eyJ…") that the
// engine broke at blanks or whose full stops it read as other marks ("eyJhbG…J9, eyJzdW… Qm9v…"): its
// pieces are joined and its marks made full stops. Nothing in prose starts with "eyJ".
void joinWebToken(ReaderNoise::Mended &mended)
{
    static const QRegularExpression start(QStringLiteral(R"((?<![A-Za-z0-9_\-])eyJ)"));
    QString &text = mended.text;
    for (qsizetype at = 0;;) {
        const QRegularExpressionMatch match = start.match(text, at);
        if (!match.hasMatch())
            break;
        qsizetype i = match.capturedEnd(0);
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (base64url(c)) {
                ++i;
                continue;
            }
            // One or two blanks, or a mark and a blank, between pieces.
            qsizetype blanks = i;
            const bool stop = stopLookalike(c);
            if (stop)
                ++blanks;
            while (blanks < text.size() && blanks - i < 3 && text.at(blanks) == u' ')
                ++blanks;
            if (blanks == i || blanks >= text.size() || !base64url(text.at(blanks)))
                break;
            if (stop)
                text[i++] = u'.';
            text.remove(i, blanks - i);
            mended.origin.remove(i, blanks - i);
        }
        at = i;
    }
}

// An address whose "@" the engine read as a letter or sign ("dana.kimGmailbox,org") or whose full stops it
// read as commas: a plausible local part, a look-alike of "@" and a domain ending in a known top-level
// domain. The marks are put back in place. A small "g" stands for the "@" only after a local part of two
// names ("dana.kingmailbox.org"), never in a host's name ("www.google.org").
void mendAddress(ReaderNoise::Mended &mended)
{
    static const QRegularExpression address(
        QStringLiteral(R"((?<![A-Za-z0-9._%+\-])([A-Za-z0-9](?:[A-Za-z0-9._%+\-,]{0,62}[A-Za-z0-9])?))"
                       R"(([@GgQB©®&])((?:[A-Za-z0-9\-]+[.,])+(?:%1))(?![A-Za-z0-9]))")
            .arg(ReaderNoise::topLevelDomains()));
    QString &text = mended.text;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString local = match.captured(1);
        if (match.captured(2) == u"g" && (!local.contains(QRegularExpression(QStringLiteral("[._,]"))) ||
                                          local.startsWith(QStringLiteral("www"), Qt::CaseInsensitive)))
            continue;
        for (qsizetype i = match.capturedStart(0); i < match.capturedEnd(0); ++i) {
            if (text.at(i) == u',')
                text[i] = u'.';
        }
        text[match.capturedStart(2)] = u'@';
    }
}

} // namespace

ReaderNoise::Mended ReaderNoise::mend(const QString &reading)
{
    Mended mended;
    mended.text.reserve(reading.size());
    for (qsizetype i = 0; i < reading.size(); ++i) {
        if (!insertedSpace(reading, i))
            append(mended, reading.at(i), i);
    }
    mendLookalikes(mended);
    mendPrefixes(mended);
    mendTokenPrefix(mended);
    mendTokenUnderscore(mended);
    separateGluedToken(mended);
    joinTokenPieces(mended);
    joinWebToken(mended);
    mendAddress(mended);
    return mended;
}

ReaderNoise::Mended ReaderNoise::mendDigits(const QString &reading)
{
    Mended mended = mend(reading);
    QString &text = mended.text;
    const auto digitOf = [](QChar c) -> QChar {
        static const QStringView zero(u"OoDQ@°©ø");
        static const QStringView one(u"lIi|!][");
        static const QStringView five(u"Ss$§£");
        if (zero.contains(c))
            return u'0';
        if (one.contains(c))
            return u'1';
        if (five.contains(c))
            return u'5';
        if (c == u'Z' || c == u'z')
            return u'2';
        if (c == u'G' || c == u'b' || c == u'é')
            return u'6';
        if (c == u'B' || c == u'&')
            return u'8';
        if (c == u'd' || c == u'A')
            return u'4';
        if (c == u'g' || c == u'q')
            return u'9';
        return {};
    };
    // Beside a digit as read, with no letter on its other side: "deploy@10" keeps its "@", "AKIA" its
    // letters.
    const QString read = text;
    const auto at = [&read](qsizetype i) { return i >= 0 && i < read.size() ? read.at(i) : QChar(u' '); };
    for (qsizetype i = 0; i < read.size(); ++i) {
        const QChar digit = digitOf(read.at(i));
        const QChar before = at(i - 1);
        const QChar after = at(i + 1);
        if (!digit.isNull() &&
            ((before.isDigit() && !after.isLetter()) || (after.isDigit() && !before.isLetter())))
            text[i] = digit;
    }
    // A long dash between digits is a number's dash ("588—03-3507"); a sign that stands for a user's "@"
    // between a name and the digits of an address ("deploy®10.69…", "deploy#i0.47…") is that "@".
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c == u'—' || c == u'–') && text.at(i - 1).isDigit() && text.at(i + 1).isDigit())
            text[i] = u'-';
        else if ((c == u'®' || c == u'#') && text.at(i - 1).isLetter() && text.at(i + 1).isDigit())
            text[i] = u'@';
    }
    return mended;
}

const QString &ReaderNoise::topLevelDomains()
{
    static const QString domains = QStringLiteral(
        "com|org|net|edu|gov|mil|int|io|dev|app|ai|co|me|info|biz|eu|uk|de|fr|es|it|nl|be|ch|at|se|no|dk|fi|"
        "pl|cz|pt|ie|us|ca|au|nz|jp|cn|in|br|mx|ru|kr|tw|hk|sg|za|tech|cloud|email|online|xyz");
    return domains;
}

std::pair<qsizetype, qsizetype> ReaderNoise::originalRange(const Mended &mended, qsizetype from, qsizetype to)
{
    if (from >= to || to > mended.origin.size())
        return {0, 0};
    return {mended.origin.at(from), mended.origin.at(to - 1) + 1};
}

} // namespace quillo
