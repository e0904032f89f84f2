// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

namespace quillo {

// The style of a text annotation; its raw value is the label shown in the toolbar.
enum class TextPreset { plain, bold, outlined, filled, shadowed, mono, rounded };

// The raw values (enumLabel, enumFromLabel, enumCases): exact and case-sensitive.
std::span<const LabelEntry<TextPreset>> labelTable(TextPreset);

} // namespace quillo
