// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AspectPreset.h"

namespace quillo {

namespace {

constexpr LabelEntry<AspectPreset> aspectPresets[] = {
    {AspectPreset::automatic, "Auto"},
    {AspectPreset::square, "1:1"},
    {AspectPreset::fourThree, "4:3"},
    {AspectPreset::sixteenNine, "16:9"},
    {AspectPreset::threeTwo, "3:2"},
    {AspectPreset::nineSixteen, "9:16"},
    {AspectPreset::xPost, "X post"},
    {AspectPreset::appStore, "Mac App Store"},
};

} // namespace

std::span<const LabelEntry<AspectPreset>> labelTable(AspectPreset)
{
    return aspectPresets;
}

std::optional<double> aspectRatio(AspectPreset preset)
{
    switch (preset) {
    case AspectPreset::automatic:
        return std::nullopt;
    case AspectPreset::square:
        return 1.0;
    case AspectPreset::fourThree:
        return 4.0 / 3.0;
    case AspectPreset::sixteenNine:
    case AspectPreset::xPost:
        return 16.0 / 9.0;
    case AspectPreset::threeTwo:
        return 3.0 / 2.0;
    case AspectPreset::nineSixteen:
        return 9.0 / 16.0;
    case AspectPreset::appStore:
        return 1.6;
    }
    return std::nullopt;
}

std::optional<int> exportCanvasWidth(AspectPreset preset)
{
    switch (preset) {
    case AspectPreset::xPost:
        return 1200;
    case AspectPreset::appStore:
        return 2880;
    default:
        return std::nullopt;
    }
}

size_t qHash(AspectPreset preset, size_t seed) noexcept
{
    return ::qHash(enumLabel(preset), seed);
}

} // namespace quillo
