// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslationRun.h"

#include "core/AsyncTask.h"
#include "text/TranslateModel.h"

namespace quillo {

TranslationRun::TranslationRun(TranslateModel &model, Translator &translator, QObject *parent)
    : QObject(parent), m_model(model), m_translator(translator)
{
    connect(&m_model, &TranslateModel::configurationChanged, this, [this] {
        if (m_started)
            run();
    });
}

TranslationRun::~TranslationRun()
{
    m_running.cancel();
}

void TranslationRun::start()
{
    if (std::exchange(m_started, true))
        return;
    run();
}

void TranslationRun::run()
{
    m_running.cancel();
    const quint64 generation = ++m_generation;
    const auto &configuration = m_model.configuration();
    if (!configuration)
        return;
    m_running = m_translator.translate(m_model.original(), *configuration);
    whenFinished(m_running, this, [this, generation](const QFuture<Translator::Outcome> &future) {
        finished(future, generation);
    });
}

void TranslationRun::finished(const QFuture<Translator::Outcome> &future, quint64 generation)
{
    // A superseded run may still answer; its text belongs to another target.
    if (generation != m_generation)
        return;
    if (future.isCanceled() || future.resultCount() == 0) {
        m_model.errorMessage({Translator::Failure::Kind::cancelled, {}});
        return;
    }
    const Translator::Outcome outcome = future.result();
    if (const auto *response = std::get_if<Translator::Response>(&outcome))
        m_model.setTranslated(response->targetText, response->sourceLanguage);
    else
        m_model.errorMessage(std::get<Translator::Failure>(outcome));
}

} // namespace quillo
