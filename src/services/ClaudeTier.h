// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

// How hard the server's model thinks: the server decides what each tier means and what it costs.
enum class ClaudeTier { standard, deep };

inline QString claudeTierName(ClaudeTier tier)
{
    return tier == ClaudeTier::deep ? QStringLiteral("deep") : QStringLiteral("standard");
}

} // namespace quillo
