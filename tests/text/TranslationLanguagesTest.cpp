// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslationLanguages.h"

#include <gtest/gtest.h>

using namespace quillo;

TEST(TranslationLanguagesTest, DefaultTargetComesFromTheFirstLanguageTheSessionNames)
{
    struct Case
    {
        const char *name;
        QStringList uiLanguages;
        QString target;
    };
    const QList<Case> cases = {
        {"German session",
         {QStringLiteral("de-DE"), QStringLiteral("de-Latn-DE"), QStringLiteral("de")},
         QStringLiteral("de")},
        {"British English keeps its region",
         {QStringLiteral("en-GB"), QStringLiteral("en-Latn-GB")},
         QStringLiteral("en-GB")},
        {"LANGUAGE list order wins", {QStringLiteral("fr"), QStringLiteral("de-DE")}, QStringLiteral("fr")},
        {"C locale names no language", {QStringLiteral("C")}, QStringLiteral("en")},
        {"POSIX locale names no language", {QStringLiteral("POSIX")}, QStringLiteral("en")},
        {"nothing at all", {}, QStringLiteral("en")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslationLanguages::defaultTarget(TranslationLanguages::languagesOf(c.uiLanguages)),
                  c.target);
    }
}

TEST(TranslationLanguagesTest, NamesLanguagesInTheUsersLanguage)
{
    struct Case
    {
        QString identifier;
        QLocale locale;
        QString name;
    };
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale french(QLocale::French, QLocale::France);
    const QList<Case> cases = {
        {QStringLiteral("es"), QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Spanish")},
        {QStringLiteral("es"), german, QStringLiteral("Spanisch")},
        {QStringLiteral("es"), french, QStringLiteral("espagnol")},
        {QStringLiteral("pt_BR"), german, QStringLiteral("Portugiesisch (Brasilien)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier.toStdString() + " in " + c.locale.bcp47Name().toStdString());
        EXPECT_EQ(TranslationLanguages::displayName(c.identifier, c.locale), c.name);
    }
}

TEST(TranslationLanguagesTest, SortsByNameInTheUsersLanguage)
{
    // German names: Deutsch, Englisch, Französisch, Niederländisch; identifiers would give de, en, fr, nl
    // too, so Greek (Griechisch, "el") shows the order is by name.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(TranslationLanguages::sortedTargets({QStringLiteral("nl"), QStringLiteral("el"),
                                                   QStringLiteral("en-US"), QStringLiteral("de"),
                                                   QStringLiteral("fr-FR"), QStringLiteral("en")},
                                                  german),
              (QStringList{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr"),
                           QStringLiteral("el"), QStringLiteral("nl")}));
}
