// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/Translator.h"

#include <QList>
#include <QPromise>

#include <memory>

namespace quillo::test {

// A translator whose runs stay open until the test answers them, so that every order of answers, cancels and
// new requests can be played.
class FakeTranslator final : public Translator
{
public:
    struct Run
    {
        QString text;
        TranslationRequest request;
        std::shared_ptr<QPromise<Outcome>> promise;
        bool isCanceled() const { return promise->future().isCanceled(); }
    };

    QFuture<Outcome> translate(const QString &text, const TranslationRequest &request) override
    {
        auto promise = std::make_shared<QPromise<Outcome>>();
        promise->start();
        runs.append({text, request, promise});
        return promise->future();
    }

    QFuture<QStringList> supportedLanguages() override
    {
        languageRequests.append(std::make_shared<QPromise<QStringList>>());
        languageRequests.last()->start();
        return languageRequests.last()->future();
    }

    void answer(qsizetype run, const Outcome &outcome)
    {
        runs[run].promise->addResult(outcome);
        runs[run].promise->finish();
    }
    void answerLanguages(const QStringList &languages)
    {
        languageRequests.last()->addResult(languages);
        languageRequests.last()->finish();
    }

    QList<Run> runs;
    QList<std::shared_ptr<QPromise<QStringList>>> languageRequests;
};

} // namespace quillo::test
