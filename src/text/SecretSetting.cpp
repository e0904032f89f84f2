// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/SecretSetting.h"

#include <QRegularExpression>

namespace quillo {

namespace {

using C = SecretDetector::Category;

// The words of a name that say what its value holds. Long words are recognised with one letter misread
// (same length); short ones only as written.
struct NameWord
{
    QStringView word;
    C category;
};

constexpr NameWord nameWords[] = {
    {u"PASSWORD", C::apiKeys}, {u"PASSWD", C::apiKeys}, {u"PASSPHRASE", C::apiKeys},
    {u"SECRET", C::apiKeys},   {u"TOKEN", C::apiKeys},  {u"CREDENTIALS", C::apiKeys},
    {u"PWD", C::apiKeys},      {u"EMAIL", C::emails},
};

constexpr qsizetype shortestTolerant = 5;
// As the keyword rule asks of a secret: a shorter value is a setting's ("PASSWORD_MIN_LENGTH=12").
constexpr qsizetype shortestValue = 4;

bool readsAs(QStringView read, QStringView word)
{
    if (read.size() != word.size())
        return false;
    qsizetype misread = 0;
    for (qsizetype i = 0; i < read.size(); ++i)
        misread += read.at(i).toUpper() != word.at(i);
    return misread == 0 || (misread == 1 && word.size() >= shortestTolerant);
}

// "KEY" after a word saying whose key it is (API, ACCESS, PRIVATE), the "I" of API misread as the engine
// does ("APL_KEY", "APT_KEY", "AP1_KEY").
bool isKeyPair(QStringView before, QStringView key)
{
    static const QRegularExpression owner(QStringLiteral("^(?:AP[IL1T|]|ACCESS|PRIVATE|SIGNING)$"));
    return (key == u"KEY" || key == u"KEV") && owner.match(before.toString()).hasMatch();
}

// A word of the name, or its end when the engine lost the separator after a leading word of three letters
// or more ("ADVINEHAIL" for "ADMIN_EMAIL"); "DETAIL" is no "EMAIL".
bool namesWord(QStringView read, QStringView word)
{
    constexpr qsizetype shortestLeadingWord = 3;
    return readsAs(read, word) ||
           (read.size() >= word.size() + shortestLeadingWord && readsAs(read.right(word.size()), word));
}

std::optional<C> categoryOfName(QStringView name)
{
    static const QRegularExpression separators(QStringLiteral("[_. ]+"));
    const QList<QStringView> words = name.split(separators, Qt::SkipEmptyParts);
    std::optional<C> found;
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (const NameWord &known : nameWords) {
            // A secret's name wins over an address's: a "MAIL_PASSWORD" holds a password.
            if (namesWord(words.at(i), known.word) && (!found || known.category == C::apiKeys))
                found = known.category;
        }
        if (i > 0 && isKeyPair(words.at(i - 1), words.at(i)))
            found = C::apiKeys;
    }
    return found;
}

// A value that reads like a generated credential whatever its setting's name: one word of 12 or more
// characters mixing letters with digits or both cases, and neither a path nor an address (no "/" or ":").
// The engine can garble a name past knowing ("T_PASEMORI" for "DB_PASSWORD") while its value stays long.
bool looksGenerated(QStringView value)
{
    constexpr qsizetype shortest = 12;
    if (value.size() < shortest)
        return false;
    bool upper = false, lower = false, digit = false;
    for (const QChar c : value) {
        if (c.isSpace() || c == u'/' || c == u':')
            return false;
        upper |= c.isUpper();
        lower |= c.isLower();
        digit |= c.isDigit();
    }
    return (upper && lower) || ((upper || lower) && digit);
}

// Two letters of three at least in upper case.
bool mostlyUpperCase(QStringView name)
{
    qsizetype upper = 0;
    qsizetype lower = 0;
    for (const QChar c : name) {
        upper += c.isUpper();
        lower += c.isLower();
    }
    return upper > 0 && upper >= 2 * lower;
}

} // namespace

std::optional<SecretSetting::Value> SecretSetting::in(const QString &line)
{
    // The name starts the line (after a stray mark or two the engine reads from a window's edge, or
    // "export"), or follows a blank; it is upper case but for a letter or two the engine misreads, and the
    // engine may space out its underscores, or read the "=" as a "-".
    static const QRegularExpression setting(QStringLiteral(
        R"((?:^[^A-Za-z0-9\s]{0,2}|\s)(?:export\s+)?([A-Za-z0-9][A-Za-z0-9_. ]{0,63}?)(?: ?= ?|(-))(?=\S))"));
    for (auto it = setting.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QStringView name = match.capturedView(1);
        if (!mostlyUpperCase(name))
            continue;
        qsizetype to = line.size();
        while (to > match.capturedEnd(0) && line.at(to - 1).isSpace())
            --to;
        const QStringView value = QStringView(line).sliced(match.capturedEnd(0), to - match.capturedEnd(0));
        std::optional<C> category = categoryOfName(name);
        // A "-" is taken for the "=" only after a name that says what follows.
        const bool dashed = match.capturedLength(2) > 0;
        if (!category && !dashed && looksGenerated(value))
            category = C::apiKeys;
        if (!category || value.size() < shortestValue)
            continue;
        return Value{*category, *category == C::emails ? QStringLiteral("Email") : QStringLiteral("Secret"),
                     match.capturedEnd(0), to};
    }
    return std::nullopt;
}

} // namespace quillo
