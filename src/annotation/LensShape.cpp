// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/LensShape.h"

#include <array>

namespace quillo {

namespace {
constexpr std::array<LabelEntry<LensShape>, 2> labels{{
    {LensShape::circle, "Circle"},
    {LensShape::rounded, "Rounded rectangle"},
}};
}

std::span<const LabelEntry<LensShape>> labelTable(LensShape)
{
    return labels;
}

} // namespace quillo
