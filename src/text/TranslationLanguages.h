// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

// Language identifiers as translation uses them: BCP 47 tags ("en", "pt-BR", "zh-Hant") read and named
// through ICU. Pure functions.
class TranslationLanguages
{
public:
    TranslationLanguages() = delete;

    // The user's languages, most preferred first.
    static QStringList preferredLanguages();
    // The entries of a locale's UI language list that name a language: the C (POSIX) locale names none, so a
    // session without a language set prefers none and translation falls back to English.
    static QStringList languagesOf(const QStringList &uiLanguages);
    // The shortest tag of the same language: likely script and region removed ("en-US" -> "en",
    // "zh-Hans-CN" -> "zh", "en-GB" stays).
    static QString minimalIdentifier(const QString &identifier);
    // The language subtag ("pt" of "pt-BR"); nothing when the tag has none.
    static std::optional<QString> languageCode(const QString &identifier);
    // Whether two tags name the same language, region and script aside (English counts as British English).
    static bool sameLanguage(const QString &a, const QString &b);
    // The tag's name in the locale's language ("Spanish", "espagnol"); the tag itself when ICU has no name.
    static QString displayName(const QString &identifier, const QLocale &locale = QLocale());
    // The minimal form of the first preferred language, "en" when there is none.
    static QString defaultTarget(const QStringList &preferred);
    // Minimal identifiers, each once, ordered by name in the locale's collation, case ignored.
    static QStringList sortedTargets(const QStringList &identifiers, const QLocale &locale = QLocale());
};

} // namespace quillo
