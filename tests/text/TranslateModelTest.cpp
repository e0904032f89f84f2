// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslateModel.h"
#include "FakeTranslator.h"
#include "core/DefaultsStore.h"
#include "core/TextPreferences.h"
#include "text/TranslationRun.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;
using Kind = Translator::Failure::Kind;

namespace {

const QString english = QStringLiteral("The weather is lovely today and we are going to the beach together.");
const QString noLanguage = QStringLiteral("12345 678 90");

class TranslateModelTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    std::unique_ptr<TranslateModel> model(const QString &text, const QStringList &preferred = {"es-ES"})
    {
        return std::make_unique<TranslateModel>(text, preferences, preferred);
    }

    QTemporaryDir dir;
    DefaultsStore store{dir.filePath(QStringLiteral("settings.json"))};
    TextPreferences preferences{store};
};

} // namespace

TEST_F(TranslateModelTest, TargetIsTheStoredOneOrTheFirstPreferredLanguage)
{
    struct Case
    {
        const char *name;
        QString stored;
        QStringList preferred;
        QString target;
    };
    const QList<Case> cases = {
        {"stored identifier unchanged",
         QStringLiteral("fr-CA"),
         {QStringLiteral("de-DE")},
         QStringLiteral("fr-CA")},
        {"first preferred, minimal",
         {},
         {QStringLiteral("de-DE"), QStringLiteral("en")},
         QStringLiteral("de")},
        {"likely script dropped", {}, {QStringLiteral("zh-Hans-CN")}, QStringLiteral("zh")},
        {"unlikely region kept", {}, {QStringLiteral("pt-PT")}, QStringLiteral("pt-PT")},
        {"no preferred language", {}, {}, QStringLiteral("en")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        preferences.setTranslateTarget(c.stored);
        EXPECT_EQ(model(english, c.preferred)->target(), c.target);
    }
}

TEST_F(TranslateModelTest, DetectsTheSourceAndRefusesTextAlreadyInTheTarget)
{
    struct Case
    {
        const char *name;
        QString text;
        QString target;
        std::optional<QString> sourceName;
        std::optional<QString> error;
        bool configured;
    };
    const QList<Case> cases = {
        {"English into Spanish", english, QStringLiteral("es"), QStringLiteral("English"), std::nullopt,
         true},
        {"English into English", english, QStringLiteral("en"), QStringLiteral("English"),
         QStringLiteral("The text is already in English."), false},
        {"region takes no part: named after the target", english, QStringLiteral("en-GB"),
         QStringLiteral("English"), QStringLiteral("The text is already in English (United Kingdom)."),
         false},
        {"no language found still translates", noLanguage, QStringLiteral("es"), std::nullopt, std::nullopt,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        preferences.setTranslateTarget(c.target);
        const auto m = model(c.text);
        EXPECT_EQ(m->sourceName(), c.sourceName);
        EXPECT_EQ(m->error(), c.error);
        EXPECT_FALSE(m->translation());
        if (c.configured)
            EXPECT_EQ(m->configuration(), (TranslationRequest{std::nullopt, c.target}));
        else
            EXPECT_FALSE(m->configuration());
    }
}

TEST_F(TranslateModelTest, ChoosingTheSameTargetChangesNothing)
{
    const auto m = model(english);
    m->errorMessage({Kind::nothingToTranslate, {}});
    QSignalSpy target(m.get(), &TranslateModel::targetChanged);
    QSignalSpy error(m.get(), &TranslateModel::errorChanged);
    QSignalSpy configuration(m.get(), &TranslateModel::configurationChanged);
    m->setTarget(m->target());
    EXPECT_EQ(target.count() + error.count() + configuration.count(), 0);
    EXPECT_EQ(m->error(), QStringLiteral("There's no text to translate."));
}

TEST_F(TranslateModelTest, RemembersTheChosenTargetUnlessItIsTheDefault)
{
    const auto m = model(english, {QStringLiteral("es-ES")});
    QSignalSpy configuration(m.get(), &TranslateModel::configurationChanged);
    m->setTarget(QStringLiteral("de"));
    EXPECT_EQ(preferences.translateTarget(), QStringLiteral("de"));
    EXPECT_EQ(configuration.count(), 1);
    m->setTarget(QStringLiteral("es"));
    EXPECT_EQ(preferences.translateTarget(), QString());
    EXPECT_EQ(m->configuration(), (TranslationRequest{std::nullopt, QStringLiteral("es")}));
}

TEST_F(TranslateModelTest, TurnsEachFailureIntoItsMessage)
{
    struct Case
    {
        Kind kind;
        QString description;
        QString message;
    };
    const QString notHere = QStringLiteral("This language can't be translated on this computer.");
    const QString intoSpanish = QStringLiteral("Translating into Spanish isn't supported for this text.");
    const QList<Case> cases = {
        {Kind::unsupportedSourceLanguage, {}, notHere},
        {Kind::unableToIdentifyLanguage, {}, notHere},
        {Kind::unsupportedTargetLanguage, {}, intoSpanish},
        {Kind::unsupportedLanguagePairing, {}, intoSpanish},
        {Kind::nothingToTranslate, {}, QStringLiteral("There's no text to translate.")},
        {Kind::other, QStringLiteral("The translator stopped with an error."),
         QStringLiteral("The translator stopped with an error.")},
    };
    preferences.setTranslateTarget(QStringLiteral("es"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const auto m = model(english);
        m->errorMessage({c.kind, c.description});
        EXPECT_EQ(m->error(), c.message);
        // A cancellation afterwards never replaces it.
        m->errorMessage({Kind::cancelled, QStringLiteral("cancelled")});
        EXPECT_EQ(m->error(), c.message);
    }
}

TEST_F(TranslateModelTest, OffersEachLanguageOnceSortedByItsName)
{
    FakeTranslator translator;
    QStringList offered;
    bool answered = false;
    QObject context;
    TranslateModel::availableTargets(translator, &context, [&](const QStringList &targets) {
        offered = targets;
        answered = true;
    });
    translator.answerLanguages({QStringLiteral("ja"), QStringLiteral("nl"), QStringLiteral("de-DE"),
                                QStringLiteral("el"), QStringLiteral("de"), QStringLiteral("nl-NL")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
    // Dutch, German, Greek, Japanese: by name, not by identifier.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("nl"), QStringLiteral("de"), QStringLiteral("el"),
                                    QStringLiteral("ja")}));
}

TEST_F(TranslateModelTest, RunTranslatesAndNamesTheSourceTheTranslatorFound)
{
    preferences.setTranslateTarget(QStringLiteral("es"));
    const auto m = model(noLanguage);
    FakeTranslator translator;
    TranslationRun run(*m, translator);
    EXPECT_TRUE(translator.runs.isEmpty());
    run.start();
    ASSERT_EQ(translator.runs.size(), 1);
    EXPECT_EQ(translator.runs[0].request, (TranslationRequest{std::nullopt, QStringLiteral("es")}));
    EXPECT_FALSE(m->sourceName());
    translator.answer(0, Translator::Response{QStringLiteral("12345 678 90"), QStringLiteral("fr")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(m->translation()); }));
    EXPECT_EQ(m->sourceName(), QStringLiteral("French"));
}

TEST_F(TranslateModelTest, ANewTargetCancelsTheRunningTranslationAndIgnoresItsLateAnswer)
{
    preferences.setTranslateTarget(QStringLiteral("es"));
    const auto m = model(english);
    FakeTranslator translator;
    TranslationRun run(*m, translator);
    run.start();
    m->setTarget(QStringLiteral("fr"));
    ASSERT_EQ(translator.runs.size(), 2);
    EXPECT_TRUE(translator.runs[0].isCanceled());
    // The French text is on its way, its notice not yet delivered, when the user picks German.
    translator.answer(1, Translator::Response{QStringLiteral("Bonjour"), QStringLiteral("en")});
    m->setTarget(QStringLiteral("de"));
    ASSERT_EQ(translator.runs.size(), 3);
    EXPECT_EQ(translator.runs[2].request.target, QStringLiteral("de"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(m->translation());
    translator.answer(2, Translator::Response{QStringLiteral("Hallo"), QStringLiteral("en")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(m->translation()); }));
    EXPECT_EQ(m->translation(), QStringLiteral("Hallo"));
}

TEST_F(TranslateModelTest, ACancelledRunLeavesTheProgressShowing)
{
    preferences.setTranslateTarget(QStringLiteral("es"));
    const auto m = model(english);
    FakeTranslator translator;
    auto run = std::make_unique<TranslationRun>(*m, translator);
    run->start();
    translator.runs[0].promise->future().cancel();
    translator.runs[0].promise->finish();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m->translation());
    EXPECT_FALSE(m->error());
    // Closing the window cancels what still runs.
    m->setTarget(QStringLiteral("de"));
    ASSERT_EQ(translator.runs.size(), 2);
    run.reset();
    EXPECT_TRUE(translator.runs[1].isCanceled());
}

TEST_F(TranslateModelTest, TextAlreadyInTheTargetStartsNoRun)
{
    preferences.setTranslateTarget(QStringLiteral("en"));
    const auto m = model(english);
    FakeTranslator translator;
    TranslationRun run(*m, translator);
    run.start();
    EXPECT_TRUE(translator.runs.isEmpty());
    EXPECT_EQ(m->error(), QStringLiteral("The text is already in English."));
}
