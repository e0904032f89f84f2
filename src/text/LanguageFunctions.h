// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Logging.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillo {

// What the language module (CLD2's detector) offers the program: the module's entry answers one table of
// these. CLD2 is mapped only once a text is first translated, not by every idle agent. A module from
// another build is refused by its version and size.
struct LanguageFunctions
{
    static constexpr int currentVersion = 1;
    static constexpr const char *fileName = "libquillo_language.so";
    static constexpr const char *entry = "quillo_language_functions";
    static constexpr auto logCategory = &lcText;
    static constexpr const char *unavailableWithout = "Quillo cannot tell the language of a text:";

    int version = currentVersion;
    int size = sizeof(LanguageFunctions);
    // As LanguageDetector's.
    std::optional<QString> (*dominantLanguage)(const QString &text) = nullptr;
    std::optional<QString> (*likeliestOf)(const QString &text, const QStringList &candidates) = nullptr;
};

} // namespace quillo
