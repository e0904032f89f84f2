// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TranslationRequest.h"
#include "text/Translator.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillo {

class TextPreferences;

// The state of one translate window: the text, the chosen target language, the translation or the message
// shown in its place, the source language's name, the picker's languages and the request the window's
// translation run works on (none: nothing is to run). Before a run it refuses text already in the target
// language, and it remembers the chosen target in the settings. Each setter notifies only a real change.
// Main thread only.
class TranslateModel : public QObject
{
    Q_OBJECT

public:
    // preferredLanguages decides the default target; without it, the user's languages.
    TranslateModel(const QString &original, TextPreferences &preferences,
                   std::optional<QStringList> preferredLanguages = std::nullopt, QObject *parent = nullptr);

    const QString &original() const { return m_original; }
    const QString &target() const { return m_target; }
    const std::optional<QString> &translation() const { return m_translation; }
    const std::optional<QString> &sourceName() const { return m_sourceName; }
    const std::optional<QString> &error() const { return m_error; }
    const QStringList &targets() const { return m_targets; }
    const std::optional<TranslationRequest> &configuration() const { return m_configuration; }

    // The user chose a target in the picker.
    void setTarget(const QString &identifier);
    // A run's answer: the translation, and the language it was translated from.
    void setTranslated(const QString &translation, const QString &sourceLanguage);
    // A run's failure as the message shown; a cancellation leaves the message as it is.
    void errorMessage(const Translator::Failure &failure);
    void setTargets(const QStringList &targets);

    QString defaultTarget() const;
    // Asks the translator for its languages and calls done on context's thread with them, each once and
    // sorted by name in the user's language.
    static void availableTargets(Translator &translator, QObject *context,
                                 std::function<void(QStringList)> done);

signals:
    void targetChanged();
    void translationChanged();
    void sourceNameChanged();
    void errorChanged();
    void targetsChanged();
    void configurationChanged();

private:
    void prepare();
    void setError(const QString &message);

    TextPreferences &m_preferences;
    QStringList m_preferred;
    QString m_original;
    QString m_target;
    std::optional<QString> m_translation;
    std::optional<QString> m_sourceName;
    std::optional<QString> m_error;
    QStringList m_targets;
    std::optional<TranslationRequest> m_configuration;
};

} // namespace quillo
