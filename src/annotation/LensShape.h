// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

namespace quillo {

// The outline of a magnify lens.
enum class LensShape { circle, rounded };

// The raw values (enumLabel, enumFromLabel, enumCases): exact and case-sensitive.
std::span<const LabelEntry<LensShape>> labelTable(LensShape);

} // namespace quillo
