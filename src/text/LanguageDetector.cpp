// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/LanguageDetector.h"

#include "core/ModuleTable.h"
#include "text/LanguageFunctions.h"

namespace quillo {

namespace {

using Module = ModuleTable<LanguageFunctions>;

} // namespace

std::optional<QString> LanguageDetector::likeliestOf(const QString &text, const QStringList &candidates)
{
    const LanguageFunctions *module = Module::functions();
    return module ? module->likeliestOf(text, candidates) : std::nullopt;
}

std::optional<QString> LanguageDetector::dominantLanguage(const QString &text)
{
    const LanguageFunctions *module = Module::functions();
    return module ? module->dominantLanguage(text) : std::nullopt;
}

} // namespace quillo
