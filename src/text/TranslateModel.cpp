// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslateModel.h"

#include "core/AssignIfChanged.h"
#include "core/AsyncTask.h"
#include "core/TextPreferences.h"
#include "text/LanguageDetector.h"
#include "text/TranslationLanguages.h"

namespace quillo {

void TranslateModel::setError(const QString &message)
{
    assignIfChanged(m_error, std::optional(message), this, &TranslateModel::errorChanged);
}

TranslateModel::TranslateModel(const QString &original, TextPreferences &preferences,
                               std::optional<QStringList> preferredLanguages, QObject *parent)
    : QObject(parent), m_preferences(preferences),
      m_preferred(preferredLanguages ? *preferredLanguages : TranslationLanguages::preferredLanguages()),
      m_original(original)
{
    const QString stored = m_preferences.translateTarget();
    m_target = stored.isEmpty() ? defaultTarget() : stored;
    prepare();
}

QString TranslateModel::defaultTarget() const
{
    return TranslationLanguages::defaultTarget(m_preferred);
}

void TranslateModel::prepare()
{
    assignIfChanged(m_translation, {}, this, &TranslateModel::translationChanged);
    assignIfChanged(m_error, {}, this, &TranslateModel::errorChanged);
    const std::optional<QString> detected = LanguageDetector::dominantLanguage(m_original);
    assignIfChanged(m_sourceName,
                    detected ? std::optional(TranslationLanguages::displayName(*detected)) : std::nullopt,
                    this, &TranslateModel::sourceNameChanged);
    if (detected && TranslationLanguages::sameLanguage(*detected, m_target)) {
        setError(tr("The text is already in %1.").arg(TranslationLanguages::displayName(m_target)));
        assignIfChanged(m_configuration, {}, this, &TranslateModel::configurationChanged);
        return;
    }
    // The source stays open: the translator finds it itself; the detected one only names it and refuses.
    assignIfChanged(m_configuration, std::optional(TranslationRequest{std::nullopt, m_target}), this,
                    &TranslateModel::configurationChanged);
}

void TranslateModel::setTarget(const QString &identifier)
{
    if (identifier == m_target)
        return;
    assignIfChanged(m_target, identifier, this, &TranslateModel::targetChanged);
    m_preferences.setTranslateTarget(identifier == defaultTarget() ? QString() : identifier);
    prepare();
}

void TranslateModel::setTranslated(const QString &translation, const QString &sourceLanguage)
{
    assignIfChanged(m_translation, std::optional(translation), this, &TranslateModel::translationChanged);
    assignIfChanged(m_sourceName,
                    std::optional(TranslationLanguages::displayName(
                        TranslationLanguages::minimalIdentifier(sourceLanguage))),
                    this, &TranslateModel::sourceNameChanged);
}

void TranslateModel::errorMessage(const Translator::Failure &failure)
{
    using Kind = Translator::Failure::Kind;
    switch (failure.kind) {
    case Kind::cancelled:
        return;
    case Kind::unsupportedSourceLanguage:
    case Kind::unableToIdentifyLanguage:
        setError(tr("This language can't be translated on this computer."));
        return;
    case Kind::unsupportedTargetLanguage:
    case Kind::unsupportedLanguagePairing:
        setError(tr("Translating into %1 isn't supported for this text.")
                     .arg(TranslationLanguages::displayName(m_target)));
        return;
    case Kind::nothingToTranslate:
        setError(tr("There's no text to translate."));
        return;
    case Kind::other:
        setError(failure.description);
        return;
    }
}

void TranslateModel::setTargets(const QStringList &targets)
{
    assignIfChanged(m_targets, targets, this, &TranslateModel::targetsChanged);
}

void TranslateModel::availableTargets(Translator &translator, QObject *context,
                                      std::function<void(QStringList)> done)
{
    whenFinished(translator.supportedLanguages(), context,
                 [done = std::move(done)](const QFuture<QStringList> &future) {
                     const QStringList languages = future.resultCount() > 0 ? future.result() : QStringList();
                     done(TranslationLanguages::sortedTargets(languages));
                 });
}

} // namespace quillo
