// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A long answer as a stream brings it, for the answer view's tests and bench.
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace quillo::test::StreamedAnswer {

// Chunk lengths of 20 to 200 characters adding up to total, the same for the same seed.
inline QList<qsizetype> chunks(qsizetype total, quint32 seed)
{
    QList<qsizetype> lengths;
    for (qsizetype at = 0; at < total;) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype length = std::min<qsizetype>(20 + qsizetype((seed >> 16) % 181), total - at);
        lengths << length;
        at += length;
    }
    return lengths;
}

// One paragraph of at least size characters: words with code spans, bold, emphasis, strike-through and
// links every few words, so that chunks end inside spans that close in a later chunk.
inline QString mixedParagraph(qsizetype size)
{
    const QStringList pieces{QStringLiteral("see `a_b` "),
                             QStringLiteral("**bold words** "),
                             QStringLiteral("*some emphasis* "),
                             QStringLiteral("~~gone~~ "),
                             QStringLiteral("[a link](https://a.example/x) "),
                             QStringLiteral("plain words ")};
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += pieces.at(i % pieces.size());
    return text;
}

} // namespace quillo::test::StreamedAnswer
