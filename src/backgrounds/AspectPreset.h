// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillo {

// Canvas aspect ratio (width / height) of a background composition.
enum class AspectPreset { automatic, square, fourThree, sixteenNine, threeTwo, nineSixteen, xPost, appStore };

// The stored raw value and label: "Auto", "1:1", "4:3", "16:9", "3:2", "9:16", "X post", "Mac App Store".
QString rawValue(AspectPreset preset);
// Exact, case-sensitive match of a raw value; none for anything else.
std::optional<AspectPreset> aspectPresetFromRawValue(QStringView raw);
// Every case in declared order.
const QList<AspectPreset> &aspectPresetCases();
// None for automatic (the canvas keeps the size padding gives it).
std::optional<double> aspectRatio(AspectPreset preset);
// Image files of these presets are rendered with a fixed canvas width in pixels (1200 and 2880); none otherwise.
std::optional<int> exportCanvasWidth(AspectPreset preset);

size_t qHash(AspectPreset preset, size_t seed = 0) noexcept;

} // namespace quillo
