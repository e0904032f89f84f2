// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EnumLabels.h"

#include <optional>
#include <span>

namespace quillo {

// Canvas aspect ratio (width / height) of a background composition.
enum class AspectPreset { automatic, square, fourThree, sixteenNine, threeTwo, nineSixteen, xPost, appStore };

// The stored raw values, in declared order: "Auto", "1:1", "4:3", "16:9", "3:2", "9:16", "X post", "Mac App Store".
std::span<const LabelEntry<AspectPreset>> labelTable(AspectPreset);
// None for automatic (the canvas keeps the size padding gives it).
std::optional<double> aspectRatio(AspectPreset preset);
// Image files of these presets are rendered with a fixed canvas width in pixels (1200 and 2880); none otherwise.
std::optional<int> exportCanvasWidth(AspectPreset preset);

size_t qHash(AspectPreset preset, size_t seed = 0) noexcept;

} // namespace quillo
