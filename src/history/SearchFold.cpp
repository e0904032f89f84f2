// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/SearchFold.h"

#include <QChar>

#include <array>

namespace quillo {

namespace {

// Appends the fold of one code point; the decomposition of the Latin blocks, where most accented text of
// screenshots lies, is worked out once.
void appendFolded(char32_t code, QString &out)
{
    if (code < 0x80) {
        out.append(QChar(char16_t(code >= 'A' && code <= 'Z' ? code + 0x20 : code)));
        return;
    }
    const auto foldDecomposed = [](char32_t c) {
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
        QString folded;
        for (const char32_t part : decomposed.toUcs4()) {
            if (QChar::category(part) == QChar::Mark_NonSpacing)
                continue;
            const char32_t lower = QChar::toCaseFolded(part);
            if (QChar::requiresSurrogates(lower)) {
                folded.append(QChar(QChar::highSurrogate(lower)));
                folded.append(QChar(QChar::lowSurrogate(lower)));
            } else {
                folded.append(QChar(char16_t(lower)));
            }
        }
        return folded;
    };
    constexpr char32_t tableEnd = 0x250;
    if (code < tableEnd) {
        static const std::array<QString, tableEnd> table = [&] {
            std::array<QString, tableEnd> t;
            for (char32_t c = 0; c < tableEnd; ++c)
                t[c] = foldDecomposed(c);
            return t;
        }();
        out.append(table[code]);
        return;
    }
    out.append(foldDecomposed(code));
}

template <typename Sink> void foldEach(QStringView text, QString &out, Sink sink)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        char32_t code = text[i].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        const qsizetype before = out.size();
        appendFolded(code, out);
        sink(out.size() - before, i, i + length);
        i += length;
    }
}

} // namespace

QString SearchFold::fold(QStringView text)
{
    QString out;
    out.reserve(text.size());
    foldEach(text, out, [](qsizetype, qsizetype, qsizetype) {});
    return out;
}

SearchFold::Mapped SearchFold::foldMapped(QStringView text)
{
    Mapped mapped;
    mapped.text.reserve(text.size());
    mapped.start.reserve(text.size());
    mapped.end.reserve(text.size());
    foldEach(text, mapped.text, [&mapped](qsizetype units, qsizetype start, qsizetype end) {
        for (qsizetype u = 0; u < units; ++u) {
            mapped.start.append(start);
            mapped.end.append(end);
        }
    });
    return mapped;
}

} // namespace quillo
