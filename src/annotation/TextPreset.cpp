// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/TextPreset.h"

#include <array>

namespace quillo {

namespace {
constexpr std::array<LabelEntry<TextPreset>, 7> labels{{
    {TextPreset::plain, "Plain"},
    {TextPreset::bold, "Bold"},
    {TextPreset::outlined, "Outlined"},
    {TextPreset::filled, "Filled label"},
    {TextPreset::shadowed, "Shadowed"},
    {TextPreset::mono, "Monospace"},
    {TextPreset::rounded, "Rounded"},
}};
}

std::span<const LabelEntry<TextPreset>> labelTable(TextPreset)
{
    return labels;
}

bool drawsPlate(TextPreset preset)
{
    switch (preset) {
    case TextPreset::bold:
    case TextPreset::filled:
    case TextPreset::mono:
    case TextPreset::rounded:
        return true;
    case TextPreset::plain:
    case TextPreset::outlined:
    case TextPreset::shadowed:
        break;
    }
    return false;
}

} // namespace quillo
