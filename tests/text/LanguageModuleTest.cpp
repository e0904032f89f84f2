// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MappedLibraries.h"
#include "text/LanguageDetector.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

// CLD2 is mapped by the first text whose language is asked for (a translation), not by a program that
// never asks; through the module the detector answers as it did linked in.
TEST(LanguageModule, CldIsMappedOnlyOnceALanguageIsAskedForAndAnswersStay)
{
    EXPECT_EQ(mappedLibraries({"/libcld2."}), QStringList()) << "mapped before any language was asked for";

    const struct
    {
        const char *name;
        QString text;
        std::optional<QString> dominant;
    } cases[] = {
        {"English", QStringLiteral("The quarterly report shows that sales grew in every region this year."),
         QStringLiteral("en")},
        {"German",
         QStringLiteral("Der Bericht zeigt, dass der Umsatz in jeder Region in diesem Jahr gewachsen ist."),
         QStringLiteral("de")},
        {"French",
         QStringLiteral("Le rapport montre que les ventes ont augmenté dans chaque région cette année."),
         QStringLiteral("fr")},
        {"digits and punctuation", QStringLiteral("12 345 -- 678 !!"), std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LanguageDetector::dominantLanguage(c.text), c.dominant);
    }
    EXPECT_EQ(LanguageDetector::likeliestOf(cases[1].text, {QStringLiteral("fr"), QStringLiteral("de")}),
              QStringLiteral("de"));
    EXPECT_EQ(LanguageDetector::likeliestOf(cases[1].text, {QStringLiteral("xx")}), std::nullopt);
    EXPECT_EQ(mappedLibraries({"/libcld2."}), QStringList{QStringLiteral("/libcld2.")});
}

} // namespace
} // namespace quillo
