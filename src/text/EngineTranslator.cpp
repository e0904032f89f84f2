// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/EngineTranslator.h"

#include "core/Logging.h"
#include "text/LanguageDetector.h"
#include "text/TranslationLanguages.h"

#include <QCoreApplication>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quillo {

namespace {

using Pair = TranslationEngine::Pair;

Translator::Failure failure(Translator::Failure::Kind kind, const char *text = nullptr)
{
    return {kind, text ? QCoreApplication::translate("quillo::EngineTranslator", text) : QString()};
}

} // namespace

EngineTranslator::EngineTranslator(std::shared_ptr<TranslationEngine> engine) : m_engine(std::move(engine)) {}

QFuture<Translator::Outcome> EngineTranslator::translate(const QString &text,
                                                         const TranslationRequest &request)
{
    // The job shares the engine, so a window closed during a run leaves it nothing dangling.
    return QtConcurrent::run(
        [](QPromise<Outcome> &promise, std::shared_ptr<TranslationEngine> engine, const QString &text,
           const TranslationRequest &request) {
            Outcome outcome =
                translateNow(*engine, text, request, [&promise] { return promise.isCanceled(); });
            if (!promise.isCanceled())
                promise.addResult(std::move(outcome));
        },
        m_engine, text, request);
}

QFuture<QStringList> EngineTranslator::supportedLanguages()
{
    return QtConcurrent::run([engine = m_engine] {
        QStringList targets;
        const QList<Pair> pairs = engine->installedPairs();
        for (const Pair &pair : pairs)
            targets.append(pair.target);
        return targets;
    });
}

QStringList EngineTranslator::sourceLanguages(TranslationEngine &engine)
{
    QStringList sources;
    for (const Pair &pair : engine.installedPairs()) {
        if (!sources.contains(pair.source))
            sources.append(pair.source);
    }
    return sources;
}

Translator::Outcome EngineTranslator::translateNow(TranslationEngine &engine, const QString &text,
                                                   const TranslationRequest &request,
                                                   const std::function<bool()> &stopRequested)
{
    using Kind = Failure::Kind;
    if (text.trimmed().isEmpty())
        return failure(Kind::nothingToTranslate);
    const QList<Pair> pairs = engine.installedPairs();
    if (pairs.isEmpty())
        return failure(Kind::other,
                       QT_TRANSLATE_NOOP("quillo::EngineTranslator",
                                         "No translation languages are installed on this computer."));
    const std::optional<QString> source =
        request.source ? request.source : sourceFor(text, pairs, request.target);
    const auto chosen = choosePair(pairs, source, request.target);
    if (const auto *none = std::get_if<Failure>(&chosen))
        return *none;
    const Pair &pair = std::get<Pair>(chosen);
    const TranslationEngine::Output output = engine.translate(text, pair, stopRequested);
    if (const auto *problem = std::get_if<TranslationEngine::Failure>(&output))
        return failureOf(*problem);
    return Response{std::get<QString>(output), pair.source};
}

std::optional<QString> EngineTranslator::sourceFor(const QString &text, const QList<Pair> &pairs,
                                                   const QString &target)
{
    const std::optional<QString> detected = LanguageDetector::dominantLanguage(text);
    QStringList candidates;
    for (const Pair &pair : pairs) {
        if (!TranslationLanguages::sameLanguage(pair.target, target))
            continue;
        if (detected && TranslationLanguages::sameLanguage(pair.source, *detected))
            return detected;
        const std::optional<QString> code = TranslationLanguages::languageCode(pair.source);
        if (code && !candidates.contains(*code))
            candidates.append(*code);
    }
    if (candidates.size() == 1)
        return candidates.first();
    if (const std::optional<QString> likeliest = LanguageDetector::likeliestOf(text, candidates))
        return likeliest;
    return detected;
}

std::variant<Pair, Translator::Failure> EngineTranslator::choosePair(const QList<Pair> &pairs,
                                                                     const std::optional<QString> &source,
                                                                     const QString &target)
{
    using Kind = Failure::Kind;
    if (!source)
        return failure(Kind::unableToIdentifyLanguage);
    const auto fromSource = [&](const Pair &pair) {
        return TranslationLanguages::sameLanguage(pair.source, *source);
    };
    const auto intoTarget = [&](const Pair &pair) {
        return TranslationLanguages::sameLanguage(pair.target, target);
    };
    if (std::none_of(pairs.begin(), pairs.end(), fromSource))
        return failure(Kind::unsupportedSourceLanguage);
    if (std::none_of(pairs.begin(), pairs.end(), intoTarget))
        return failure(Kind::unsupportedTargetLanguage);
    QList<Pair> candidates;
    for (const Pair &pair : pairs) {
        if (fromSource(pair) && intoTarget(pair))
            candidates.append(pair);
    }
    if (candidates.isEmpty())
        return failure(Kind::unsupportedLanguagePairing);
    // "en-US" asked: that variant; "en" asked: the plain pair before any regional one.
    const auto exact = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const Pair &pair) { return pair.target == target; });
    if (exact != candidates.end())
        return *exact;
    const auto plain = std::find_if(candidates.begin(), candidates.end(), [](const Pair &pair) {
        return TranslationLanguages::languageCode(pair.target) == pair.target;
    });
    return plain != candidates.end() ? *plain : candidates.first();
}

Translator::Failure EngineTranslator::failureOf(const TranslationEngine::Failure &problem)
{
    using Kind = TranslationEngine::Failure::Kind;
    if (problem.kind == Kind::stopped)
        return failure(Failure::Kind::cancelled);
    qCWarning(lcText).noquote() << "Quillo translation failed:" << problem.detail;
    switch (problem.kind) {
    case Kind::missing:
        return failure(Failure::Kind::other,
                       QT_TRANSLATE_NOOP("quillo::EngineTranslator",
                                         "The translator isn't installed on this computer."));
    case Kind::timedOut:
        return failure(
            Failure::Kind::other,
            QT_TRANSLATE_NOOP("quillo::EngineTranslator", "The translation took too long and was stopped."));
    case Kind::failed:
    case Kind::stopped:
        break;
    }
    return failure(Failure::Kind::other,
                   QT_TRANSLATE_NOOP("quillo::EngineTranslator", "The translator stopped with an error."));
}

} // namespace quillo
