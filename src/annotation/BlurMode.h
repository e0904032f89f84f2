// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

namespace quillo {

// The effect of a blur annotation: a Gaussian blur, or a noisy mosaic that cannot be reversed.
enum class BlurMode { smooth, secure };

// The raw values (enumLabel, enumFromLabel, enumCases): exact and case-sensitive.
std::span<const LabelEntry<BlurMode>> labelTable(BlurMode);

} // namespace quillo
