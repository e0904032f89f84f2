// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslateModel.h"

#include "core/AsyncTask.h"
#include "core/TextPreferences.h"
#include "text/LanguageDetector.h"
#include "text/TranslationLanguages.h"

namespace quillo {

namespace {

template <typename T> bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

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
    setTranslation(std::nullopt);
    setError(std::nullopt);
    const std::optional<QString> detected = LanguageDetector::dominantLanguage(m_original);
    setSourceName(detected ? std::optional(TranslationLanguages::displayName(*detected)) : std::nullopt);
    if (detected && TranslationLanguages::sameLanguage(*detected, m_target)) {
        setError(tr("The text is already in %1.").arg(TranslationLanguages::displayName(m_target)));
        setConfiguration(std::nullopt);
        return;
    }
    // The source stays open: the translator finds it itself; the detected one only names it and refuses.
    setConfiguration(TranslationRequest{std::nullopt, m_target});
}

void TranslateModel::setTarget(const QString &identifier)
{
    if (!assign(m_target, identifier))
        return;
    emit targetChanged();
    m_preferences.setTranslateTarget(identifier == defaultTarget() ? QString() : identifier);
    prepare();
}

void TranslateModel::setTranslated(const QString &translation, const QString &sourceLanguage)
{
    setTranslation(translation);
    setSourceName(TranslationLanguages::displayName(TranslationLanguages::minimalIdentifier(sourceLanguage)));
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
    if (assign(m_targets, targets))
        emit targetsChanged();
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

void TranslateModel::setTranslation(const std::optional<QString> &translation)
{
    if (assign(m_translation, translation))
        emit translationChanged();
}

void TranslateModel::setSourceName(const std::optional<QString> &name)
{
    if (assign(m_sourceName, name))
        emit sourceNameChanged();
}

void TranslateModel::setError(const std::optional<QString> &error)
{
    if (assign(m_error, error))
        emit errorChanged();
}

void TranslateModel::setConfiguration(const std::optional<TranslationRequest> &configuration)
{
    if (assign(m_configuration, configuration))
        emit configurationChanged();
}

} // namespace quillo
