// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TranslationRequest.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <variant>

namespace quillo {

// Translation on the device as the translate window uses it. Both calls return at once and answer on a
// worker; cancelling a future stops its work, and a cancelled or failed run never answers part of a text.
class Translator
{
public:
    struct Response
    {
        QString targetText;
        QString sourceLanguage; // the tag of the language translated from
    };

    struct Failure
    {
        enum class Kind {
            cancelled,
            unsupportedSourceLanguage,
            unableToIdentifyLanguage,
            unsupportedTargetLanguage,
            unsupportedLanguagePairing,
            nothingToTranslate,
            other, // description says what
        };
        Kind kind = Kind::other;
        QString description; // translated, for the user
    };

    using Outcome = std::variant<Response, Failure>;

    virtual ~Translator() = default;

    virtual QFuture<Outcome> translate(const QString &text, const TranslationRequest &request) = 0;
    // Every language it can translate into, possibly with repeats; empty when it can translate nothing.
    virtual QFuture<QStringList> supportedLanguages() = 0;
};

} // namespace quillo
