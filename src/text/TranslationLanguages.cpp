// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslationLanguages.h"

#include <QCollator>
#include <QSet>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace quillo {

namespace {

icu::Locale icuLocale(const QString &identifier)
{
    UErrorCode status = U_ZERO_ERROR;
    // POSIX-style names ("pt_BR") are read as the tags they stand for.
    icu::Locale locale =
        icu::Locale::forLanguageTag(QString(identifier).replace(u'_', u'-').toStdString(), status);
    return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QStringList TranslationLanguages::preferredLanguages()
{
    return languagesOf(QLocale::system().uiLanguages());
}

QStringList TranslationLanguages::languagesOf(const QStringList &uiLanguages)
{
    QStringList languages;
    for (const QString &entry : uiLanguages) {
        const std::optional<QString> code = languageCode(entry);
        // ICU reads "POSIX" as a language subtag of its own.
        if (code && entry.compare(u"POSIX", Qt::CaseInsensitive) != 0)
            languages.append(entry);
    }
    return languages;
}

QString TranslationLanguages::minimalIdentifier(const QString &identifier)
{
    icu::Locale locale = icuLocale(identifier);
    UErrorCode status = U_ZERO_ERROR;
    locale.minimizeSubtags(status);
    if (U_FAILURE(status) || locale.isBogus())
        return identifier;
    status = U_ZERO_ERROR;
    const std::string tag = locale.toLanguageTag<std::string>(status);
    return U_SUCCESS(status) && !tag.empty() && tag != "und" ? QString::fromStdString(tag) : identifier;
}

std::optional<QString> TranslationLanguages::languageCode(const QString &identifier)
{
    const QString code = QString::fromLatin1(icuLocale(identifier).getLanguage());
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

bool TranslationLanguages::sameLanguage(const QString &a, const QString &b)
{
    return languageCode(a) == languageCode(b);
}

QString TranslationLanguages::displayName(const QString &identifier, const QLocale &locale)
{
    icu::UnicodeString name;
    icuLocale(identifier).getDisplayName(icuLocale(locale.bcp47Name()), name);
    const QString text = fromIcu(name);
    return text.isEmpty() ? identifier : text;
}

QString TranslationLanguages::defaultTarget(const QStringList &preferred)
{
    return minimalIdentifier(preferred.isEmpty() ? QStringLiteral("en") : preferred.first());
}

QStringList TranslationLanguages::sortedTargets(const QStringList &identifiers, const QLocale &locale)
{
    QSet<QString> unique;
    for (const QString &identifier : identifiers)
        unique.insert(minimalIdentifier(identifier));
    QStringList sorted(unique.begin(), unique.end());
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QHash<QString, QString> names;
    for (const QString &identifier : sorted)
        names.insert(identifier, displayName(identifier, locale));
    std::sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
        return collator.compare(names.value(a), names.value(b)) < 0;
    });
    return sorted;
}

} // namespace quillo
