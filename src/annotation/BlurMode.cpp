// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/BlurMode.h"

#include <array>

namespace quillo {

namespace {
constexpr std::array<LabelEntry<BlurMode>, 2> labels{{
    {BlurMode::smooth, "Smooth"},
    {BlurMode::secure, "Secure"},
}};
}

std::span<const LabelEntry<BlurMode>> labelTable(BlurMode)
{
    return labels;
}

} // namespace quillo
