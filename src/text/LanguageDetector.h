// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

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
    // Which of the candidate identifiers the text is in, each tried as a hint to the detector (for text too
    // short to tell on its own); nothing when the detector agrees with none.
    static std::optional<QString> likeliestOf(const QString &text, const QStringList &candidates);
};

} // namespace quillo
