// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace quillo {

// The one fold the history's filter, index and excerpts share, so that what one finds the others find too:
// canonical decomposition, non-spacing marks dropped, simple case folding. "Résumé" and "RESUME" both fold
// to "resume". Each character folds on its own, so a fold of a part is the part of the fold. Thread-safe.
class SearchFold
{
public:
    // The folded text with, for each of its UTF-16 units, the span of the original text it came from.
    struct Mapped
    {
        QString text;
        QList<qsizetype> start; // where the original character behind text[i] begins
        QList<qsizetype> end;   // and where it ends
    };

    SearchFold() = delete;

    static QString fold(QStringView text);
    static Mapped foldMapped(QStringView text);
};

} // namespace quillo
