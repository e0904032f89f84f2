// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TranslationEngine.h"
#include "text/Translator.h"

#include <memory>
#include <optional>

namespace quillo {

// A Translator over the installed pairs of an engine: the source language, when the request leaves it open,
// is the text's dominant language, and the pair is chosen by language code (an exact tag first).
class EngineTranslator final : public Translator
{
public:
    explicit EngineTranslator(std::shared_ptr<TranslationEngine> engine);

    QFuture<Outcome> translate(const QString &text, const TranslationRequest &request) override;
    QFuture<QStringList> supportedLanguages() override;

    // The pair for a request among the installed ones, or the failure that says why there is none.
    static std::variant<TranslationEngine::Pair, Failure>
    choosePair(const QList<TranslationEngine::Pair> &pairs, const std::optional<QString> &source,
               const QString &target);
    // The language to translate from when the request leaves it open: the text's dominant language when an
    // installed pair takes it into the target; otherwise (nothing detected in short text, or a close
    // neighbour such as Galician for "Cancelar") the one language that pairs into the target, or the one of
    // several that the detector agrees with when given it as a hint. Nothing when none is found.
    static std::optional<QString> sourceFor(const QString &text, const QList<TranslationEngine::Pair> &pairs,
                                            const QString &target);
    // The languages the engine's installed pairs translate from, each once; blocks.
    static QStringList sourceLanguages(TranslationEngine &engine);
    // Works on the calling thread; stopRequested is polled while the engine runs.
    static Outcome translateNow(TranslationEngine &engine, const QString &text,
                                const TranslationRequest &request,
                                const std::function<bool()> &stopRequested);

private:
    static Failure failureOf(const TranslationEngine::Failure &failure);

    std::shared_ptr<TranslationEngine> m_engine;
};

} // namespace quillo
