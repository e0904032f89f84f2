// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/OcrLanguages.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>

namespace quillo {

namespace {

// The engine's few codes that ICU cannot canonicalise: bibliographic Chinese with a script suffix.
std::optional<QString> specialTag(const QString &code)
{
    if (code == u"chi_sim")
        return QStringLiteral("zh-Hans");
    if (code == u"chi_tra")
        return QStringLiteral("zh-Hant");
    return std::nullopt;
}

// Language and script of a tag with its likely subtags added ("zh" -> "zh", "Hans").
std::optional<std::pair<QString, QString>> maximised(const QString &tag)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
    if (U_FAILURE(status) || locale.isBogus() || QString::fromLatin1(locale.getLanguage()).isEmpty())
        return std::nullopt;
    locale.addLikelySubtags(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return std::pair{QString::fromLatin1(locale.getLanguage()), QString::fromLatin1(locale.getScript())};
}

} // namespace

std::optional<QString> OcrLanguages::tagForCode(const QString &code)
{
    if (const std::optional<QString> special = specialTag(code))
        return special;
    if (code == u"osd" || code == u"equ" || code.endsWith(u"_vert") || code.contains(u'/'))
        return std::nullopt;
    const icu::Locale locale = icu::Locale::createCanonical(code.toLatin1().constData());
    if (locale.isBogus())
        return std::nullopt;
    char tag[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_toLanguageTag(locale.getName(), tag, sizeof tag, true, &status);
    if (U_FAILURE(status) || length <= 0)
        return std::nullopt;
    const QString result = QString::fromLatin1(tag, length);
    // ICU keeps codes it does not know as they are; those are not languages we can name.
    if (result == u"und" || result.startsWith(u"und-"))
        return std::nullopt;
    return result;
}

std::optional<QString> OcrLanguages::codeForTag(const QString &tag, const QStringList &installed)
{
    const auto wanted = maximised(tag);
    if (!wanted)
        return std::nullopt;
    for (const QString &code : installed) {
        const std::optional<QString> codeTag = tagForCode(code);
        if (codeTag && maximised(*codeTag) == wanted)
            return code;
    }
    return std::nullopt;
}

QStringList OcrLanguages::codesFor(const QStringList &tags, const QString &localeName,
                                   const QStringList &installed)
{
    QStringList wanted = tags;
    if (wanted.isEmpty())
        wanted = {QString(localeName).replace(u'_', u'-'), QStringLiteral("en")};
    QStringList codes;
    for (const QString &tag : wanted) {
        const std::optional<QString> code = codeForTag(tag, installed);
        if (code && !codes.contains(*code))
            codes << *code;
    }
    return codes;
}

QStringList OcrLanguages::readingLanguages(const QString &chosen, const QString &localeName,
                                           const QStringList &others)
{
    if (!chosen.isEmpty())
        return {chosen};
    if (others.isEmpty())
        return {};
    // Text on screen is often in a language other than the desktop's; read without its letters, Spanish
    // loses its accents ("versión" read as "versién").
    QStringList languages{QString(localeName).replace(u'_', u'-'), QStringLiteral("en")};
    for (const QString &other : others) {
        if (!languages.contains(other))
            languages << other;
    }
    return languages;
}

} // namespace quillo
