// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/EngineTranslator.h"

#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using Kind = Translator::Failure::Kind;
using Pair = TranslationEngine::Pair;

namespace {

const QString english = QStringLiteral("The weather is lovely today and we are going to the beach together.");

// An engine with fixed pairs and one fixed answer; it can hold a run until the test opens its gate.
class FakeEngine final : public TranslationEngine
{
public:
    QList<Pair> installedPairs() override { return pairs; }
    Output translate(const QString &text, const Pair &pair,
                     const std::function<bool()> &stopRequested) override
    {
        used = pair;
        if (gated) {
            entered.release();
            while (!gate.tryAcquire(1, 10)) {
                if (stopRequested())
                    return Failure{Failure::Kind::stopped, {}};
            }
        }
        if (output)
            return *output;
        return QStringLiteral("[%1] %2").arg(pair.mode, text);
    }

    QList<Pair> pairs;
    std::optional<Output> output;
    std::optional<Pair> used;
    bool gated = false;
    QSemaphore gate;
    QSemaphore entered;
};

const Pair engSpa{QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("eng-spa")};
const Pair spaEng{QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("spa-eng")};
const Pair spaEngUS{QStringLiteral("es"), QStringLiteral("en-US"), QStringLiteral("spa-eng_US")};
const Pair fraCat{QStringLiteral("fr"), QStringLiteral("ca"), QStringLiteral("fra-cat")};

} // namespace

TEST(EngineTranslatorTest, ChoosesAnInstalledPairOrSaysWhyNone)
{
    struct Case
    {
        const char *name;
        std::optional<QString> source;
        QString target;
        std::variant<Pair, Kind> expected;
    };
    const QList<Pair> pairs = {engSpa, spaEngUS, spaEng, fraCat};
    const QList<Case> cases = {
        {"direct pair", QStringLiteral("en"), QStringLiteral("es"), engSpa},
        {"region of the source ignored", QStringLiteral("en-GB"), QStringLiteral("es"), engSpa},
        {"plain target before a regional pair", QStringLiteral("es"), QStringLiteral("en"), spaEng},
        {"the regional pair when asked for", QStringLiteral("es"), QStringLiteral("en-US"), spaEngUS},
        {"another region takes the plain pair", QStringLiteral("es"), QStringLiteral("en-GB"), spaEng},
        {"no language found", std::nullopt, QStringLiteral("es"), Kind::unableToIdentifyLanguage},
        {"nothing from the source", QStringLiteral("de"), QStringLiteral("es"),
         Kind::unsupportedSourceLanguage},
        {"nothing into the target", QStringLiteral("en"), QStringLiteral("ja"),
         Kind::unsupportedTargetLanguage},
        {"both known, never together", QStringLiteral("en"), QStringLiteral("ca"),
         Kind::unsupportedLanguagePairing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = EngineTranslator::choosePair(pairs, c.source, c.target);
        if (const auto *pair = std::get_if<Pair>(&c.expected)) {
            ASSERT_TRUE(std::holds_alternative<Pair>(chosen));
            EXPECT_EQ(std::get<Pair>(chosen).mode, pair->mode);
        } else {
            ASSERT_TRUE(std::holds_alternative<Translator::Failure>(chosen));
            EXPECT_EQ(std::get<Translator::Failure>(chosen).kind, std::get<Kind>(c.expected));
        }
    }
}

TEST(EngineTranslatorTest, EngineProblemsBecomeMessagesNeverPartialText)
{
    using EngineKind = TranslationEngine::Failure::Kind;
    struct Case
    {
        const char *name;
        QList<Pair> pairs;
        QString text;
        std::optional<TranslationEngine::Output> output;
        Kind kind;
        QString description;
    };
    const QList<Case> cases = {
        {"engine missing: no pairs",
         {},
         english,
         std::nullopt,
         Kind::other,
         QStringLiteral("No translation languages are installed on this computer.")},
        {"blank text", {engSpa}, QStringLiteral(" \n "), std::nullopt, Kind::nothingToTranslate, {}},
        {"program gone",
         {engSpa},
         english,
         TranslationEngine::Failure{EngineKind::missing, QStringLiteral("x")},
         Kind::other,
         QStringLiteral("The translator isn't installed on this computer.")},
        {"program failed after writing part",
         {engSpa},
         english,
         TranslationEngine::Failure{EngineKind::failed, QStringLiteral("exit 1")},
         Kind::other,
         QStringLiteral("The translator stopped with an error.")},
        {"program hung",
         {engSpa},
         english,
         TranslationEngine::Failure{EngineKind::timedOut, QStringLiteral("30 s")},
         Kind::other,
         QStringLiteral("The translation took too long and was stopped.")},
        {"stopped",
         {engSpa},
         english,
         TranslationEngine::Failure{EngineKind::stopped, {}},
         Kind::cancelled,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeEngine engine;
        engine.pairs = c.pairs;
        engine.output = c.output;
        const Translator::Outcome outcome = EngineTranslator::translateNow(
            engine, c.text, {std::nullopt, QStringLiteral("es")}, [] { return false; });
        ASSERT_TRUE(std::holds_alternative<Translator::Failure>(outcome));
        EXPECT_EQ(std::get<Translator::Failure>(outcome).kind, c.kind);
        EXPECT_EQ(std::get<Translator::Failure>(outcome).description, c.description);
    }
}

TEST(EngineTranslatorTest, DetectsTheSourceWhenTheRequestLeavesItOpen)
{
    FakeEngine engine;
    engine.pairs = {spaEng, engSpa};
    const Translator::Outcome outcome = EngineTranslator::translateNow(
        engine, english, {std::nullopt, QStringLiteral("es")}, [] { return false; });
    ASSERT_TRUE(std::holds_alternative<Translator::Response>(outcome));
    EXPECT_EQ(std::get<Translator::Response>(outcome).sourceLanguage, QStringLiteral("en"));
    EXPECT_EQ(std::get<Translator::Response>(outcome).targetText, "[eng-spa] " + english);
}

TEST(EngineTranslatorTest, ShortTextTakesTheLanguageThatPairsIntoTheTarget)
{
    const Pair porEng{QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("por-eng")};
    const struct
    {
        const char *name;
        QList<Pair> pairs;
        QString text;
        QString target;
        std::optional<QString> source;
    } cases[] = {
        {"too short to detect",
         {engSpa, spaEng},
         QStringLiteral("La casa es roja."),
         QStringLiteral("en"),
         QStringLiteral("es")},
        {"detected as a neighbour without a pair",
         {engSpa, spaEng},
         QStringLiteral("Cancelar"),
         QStringLiteral("en"),
         QStringLiteral("es")},
        {"a detected language with a pair stays",
         {engSpa, spaEng},
         english,
         QStringLiteral("es"),
         QStringLiteral("en")},
        {"several candidates: the detector's hint decides",
         {spaEng, porEng},
         QStringLiteral("Muchas gracias por todo"),
         QStringLiteral("en"),
         QStringLiteral("es")},
        {"nothing pairs into the target",
         {engSpa},
         QStringLiteral("La casa es roja."),
         QStringLiteral("ja"),
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineTranslator::sourceFor(c.text, c.pairs, c.target), c.source);
    }
}

TEST(EngineTranslatorTest, AnswersOnAWorkerAndStopsTheEngineWhenCancelled)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->pairs = {engSpa};
    engine->gated = true;
    EngineTranslator translator(engine);
    // The call comes back while the engine is still held: nothing waits for it.
    QFuture<Translator::Outcome> first = translator.translate(english, {std::nullopt, QStringLiteral("es")});
    engine->entered.acquire();
    EXPECT_FALSE(first.isFinished());
    first.cancel();
    first.waitForFinished();
    EXPECT_EQ(first.resultCount(), 0);

    QFuture<Translator::Outcome> second = translator.translate(english, {std::nullopt, QStringLiteral("es")});
    engine->entered.acquire();
    engine->gate.release();
    second.waitForFinished();
    ASSERT_EQ(second.resultCount(), 1);
    EXPECT_TRUE(std::holds_alternative<Translator::Response>(second.result()));
}

TEST(EngineTranslatorTest, OffersTheTargetsOfItsPairs)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->pairs = {engSpa, spaEng, spaEngUS};
    EngineTranslator translator(engine);
    QFuture<QStringList> languages = translator.supportedLanguages();
    languages.waitForFinished();
    EXPECT_EQ(languages.result(),
              (QStringList{QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("en-US")}));
}
