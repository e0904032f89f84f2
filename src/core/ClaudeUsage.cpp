// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClaudeUsage.h"

#include <QCoreApplication>
#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace quillo {

QString ClaudeUsage::summary() const
{
    if (unlimited)
        return QCoreApplication::translate("ClaudeUsage", "Unlimited questions");
    QString text = allowance != 0
                       ? QCoreApplication::translate("ClaudeUsage", "%1 of %2 questions left this month")
                             .arg(remaining)
                             .arg(allowance)
                       : QCoreApplication::translate("ClaudeUsage", "No monthly questions");
    if (credits >= 1)
        text += QCoreApplication::translate("ClaudeUsage", ", plus %1 extra").arg(credits);
    return text;
}

QString ClaudeUsage::resetDateText(const QDateTime &when)
{
    // The "C" locale has no month names of its own; English stands in for it.
    const QLocale qtLocale;
    const QByteArray localeName =
        qtLocale.language() == QLocale::C ? QByteArrayLiteral("en_US") : qtLocale.name().toUtf8();
    const icu::Locale locale(localeName.constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return when.toUTC().toString(QStringLiteral("MMMM d"));
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"MMMMd"), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return when.toUTC().toString(QStringLiteral("MMMM d"));
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString text;
    format.format(static_cast<UDate>(when.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace quillo
