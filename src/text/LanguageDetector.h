// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace quillo {

// The dominant language of a text, on the device (CLD2's tables, no state, safe on any thread).
class LanguageDetector
{
public:
    LanguageDetector() = delete;

    // A BCP 47 identifier ("en", "zh-Hant"), or nothing when the text gives no language away (empty, only
    // digits and punctuation, too short to tell).
    static std::optional<QString> dominantLanguage(const QString &text);
};

} // namespace quillo
