// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/LanguageDetector.h"

#include <cld2/internal/lang_script.h>
#include <cld2/public/compact_lang_det.h>

#include <limits>

namespace quillo {

std::optional<QString> LanguageDetector::dominantLanguage(const QString &text)
{
    // QString::toUtf8 gives valid UTF-8 (lone surrogates become U+FFFD), which CLD2 requires.
    const QByteArray utf8 = text.toUtf8().left(std::numeric_limits<int>::max());
    CLD2::Language top3[3];
    int percents[3];
    int textBytes = 0;
    bool reliable = false;
    // The extended call answers UNKNOWN_LANGUAGE for text it cannot place; the plain calls guess English.
    const CLD2::Language language = CLD2::ExtDetectLanguageSummary(utf8.constData(), int(utf8.size()), true,
                                                                   top3, percents, &textBytes, &reliable);
    if (language == CLD2::UNKNOWN_LANGUAGE || language == CLD2::TG_UNKNOWN_LANGUAGE)
        return std::nullopt;
    const char *code = CLD2::LanguageCode(language);
    if (!code || !*code)
        return std::nullopt;
    return QString::fromLatin1(code);
}

} // namespace quillo
