// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ReadingUnion.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace quillo {

namespace {

// The line's words in lower case, signs around them taken off ("(okay)" is "okay").
QStringList wordsOf(const QString &line)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression signs(QStringLiteral("^[^\\w]+|[^\\w]+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    for (QString word : line.split(space, Qt::SkipEmptyParts)) {
        word.remove(signs);
        if (!word.isEmpty())
            words << word.toCaseFolded();
    }
    return words;
}

} // namespace

QList<TextObservation> ReadingUnion::join(QList<TextObservation> first, const QList<TextObservation> &second)
{
    QSet<QString> known;
    for (const TextObservation &line : std::as_const(first)) {
        for (const QString &word : wordsOf(line.text))
            known.insert(word);
    }
    for (const TextObservation &line : second) {
        const QStringList words = wordsOf(line.text);
        const bool adds = std::any_of(words.cbegin(), words.cend(),
                                      [&known](const QString &word) { return !known.contains(word); });
        if (!adds)
            continue;
        first.append(line);
        for (const QString &word : words)
            known.insert(word);
    }
    return first;
}

} // namespace quillo
