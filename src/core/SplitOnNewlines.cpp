// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SplitOnNewlines.h"

namespace quillo {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList splitOnNewlines(const QString &text, qsizetype maxSplits, bool omitEmpty)
{
    QStringList pieces;
    const qsizetype size = text.size();
    qsizetype start = 0;
    const auto append = [&](qsizetype end) {
        if (omitEmpty && end == start)
            return false;
        pieces << text.mid(start, end - start);
        return true;
    };
    if (maxSplits != 0) {
        qsizetype i = 0;
        while (i < size) {
            if (!isLineBreak(text.at(i))) {
                ++i;
                continue;
            }
            const bool appended = append(i);
            const bool crlf = text.at(i) == u'\r' && i + 1 < size && text.at(i + 1) == u'\n';
            i += crlf ? 2 : 1;
            start = i;
            if (appended && pieces.size() == maxSplits)
                break;
        }
    }
    if (start != size || !omitEmpty)
        pieces << text.mid(start);
    return pieces;
}

} // namespace quillo
