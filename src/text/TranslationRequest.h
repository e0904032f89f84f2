// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace quillo {

// What one translation run is asked to do: into target, from source or, without one, from whatever language
// the translator finds in the text. Tags are BCP 47.
struct TranslationRequest
{
    std::optional<QString> source;
    QString target;

    bool operator==(const TranslationRequest &other) const = default;
};

} // namespace quillo
