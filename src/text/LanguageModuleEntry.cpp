// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the language module: the one symbol it exports, over CLD2's detector.
#include "text/LanguageFunctions.h"

#include <QtGlobal>

#include <cld2/internal/lang_script.h>
#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include <limits>

namespace {

CLD2::Language detect(const QString &text, CLD2::Language hint)
{
    // QString::toUtf8 gives valid UTF-8 (lone surrogates become U+FFFD), which CLD2 requires.
    const QByteArray utf8 = text.toUtf8().left(std::numeric_limits<int>::max());
    const CLD2::CLDHints hints{nullptr, "", CLD2::UNKNOWN_ENCODING, hint};
    CLD2::Language top3[3];
    int percents[3];
    double scores[3];
    int textBytes = 0;
    bool reliable = false;
    // The extended call answers UNKNOWN_LANGUAGE for text it cannot place; the plain calls guess English.
    return CLD2::ExtDetectLanguageSummary(utf8.constData(), int(utf8.size()), true, &hints, 0, top3, percents,
                                          scores, nullptr, &textBytes, &reliable);
}

std::optional<QString> likeliestOf(const QString &text, const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const CLD2::Language hint = CLD2::GetLanguageFromName(candidate.toLatin1().constData());
        if (hint != CLD2::UNKNOWN_LANGUAGE && detect(text, hint) == hint)
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> dominantLanguage(const QString &text)
{
    const CLD2::Language language = detect(text, CLD2::UNKNOWN_LANGUAGE);
    if (language == CLD2::UNKNOWN_LANGUAGE || language == CLD2::TG_UNKNOWN_LANGUAGE)
        return std::nullopt;
    const char *code = CLD2::LanguageCode(language);
    if (!code || !*code)
        return std::nullopt;
    return QString::fromLatin1(code);
}

} // namespace

extern "C" Q_DECL_EXPORT const quillo::LanguageFunctions *quillo_language_functions()
{
    static const quillo::LanguageFunctions functions = [] {
        quillo::LanguageFunctions table;
        table.dominantLanguage = &dominantLanguage;
        table.likeliestOf = &likeliestOf;
        return table;
    }();
    return &functions;
}
