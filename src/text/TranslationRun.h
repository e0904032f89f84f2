// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/Translator.h"

#include <QFuture>
#include <QObject>

namespace quillo {

class TranslateModel;

// Runs the translation a model asks for: once start() is called, and again each time the model's
// configuration changes to another present value. A new run cancels the one before, whose answer is then
// ignored even when it was already on its way; the translator works on a worker, so the interface never
// waits. Destroying the run cancels its work. Main thread only.
class TranslationRun : public QObject
{
    Q_OBJECT

public:
    TranslationRun(TranslateModel &model, Translator &translator, QObject *parent = nullptr);
    ~TranslationRun() override;

    void start();
    bool isRunning() const { return m_running.isRunning(); }

private:
    void run();
    void finished(const QFuture<Translator::Outcome> &future, quint64 generation);

    TranslateModel &m_model;
    Translator &m_translator;
    QFuture<Translator::Outcome> m_running;
    quint64 m_generation = 0;
    bool m_started = false;
};

} // namespace quillo
