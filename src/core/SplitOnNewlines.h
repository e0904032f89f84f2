// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace quillo {

// Splits a text at its line breaks: LF, VT, FF, CR, NEL (U+0085), LINE SEPARATOR (U+2028) and PARAGRAPH
// SEPARATOR (U+2029); a CR LF pair is one break, as it is one user-perceived character. maxSplits < 0
// means no limit; after maxSplits pieces the rest of the text, breaks and all, is one last piece. With
// omitEmpty, empty pieces (neighbouring breaks, breaks at either end) are left out and do not count as
// splits, and an empty text gives no pieces; without it an empty text gives one empty piece.
QStringList splitOnNewlines(const QString &text, qsizetype maxSplits = -1, bool omitEmpty = false);

} // namespace quillo
