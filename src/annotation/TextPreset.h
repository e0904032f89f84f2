// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

namespace quillo {

// The style of a text annotation; its raw value is the label shown in the toolbar.
enum class TextPreset { plain, bold, outlined, filled, shadowed, mono, rounded };

// The raw values (enumLabel, enumFromLabel, enumCases): exact and case-sensitive.
std::span<const LabelEntry<TextPreset>> labelTable(TextPreset);

// Bold, filled, monospace and rounded text sit on a plate; the editor's text field copies it.
bool drawsPlate(TextPreset preset);

} // namespace quillo
