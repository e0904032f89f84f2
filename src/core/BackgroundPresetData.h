// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DeviceFrame.h"
#include "core/EnumLabels.h"
#include "core/WindowWallpaperSettings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace quillo {

// Canvas aspect ratio (width / height) of a background composition.
enum class AspectPreset { automatic, square, fourThree, sixteenNine, threeTwo, nineSixteen, xPost, appStore };

// The stored raw values, in declared order: "Auto", "1:1", "4:3", "16:9", "3:2", "9:16", "X post", "Mac App
// Store".
std::span<const LabelEntry<AspectPreset>> labelTable(AspectPreset);
// None for automatic (the canvas keeps the size padding gives it).
std::optional<double> aspectRatio(AspectPreset preset);
// Image files of these presets are rendered with a fixed canvas width in pixels (1200 and 2880); none
// otherwise.
std::optional<int> exportCanvasWidth(AspectPreset preset);

size_t qHash(AspectPreset preset, size_t seed = 0) noexcept;

// How a screenshot is set on a backdrop. A plain value: stored as JSON in the settings ("bgPresets",
// "lastBg"), attached to editor documents and capture results. The field order is the JSON key order.
struct BackgroundPresetData
{
    enum class Source { gradient, color, image, none };           // "Gradient" "Color" "Image" "None"
    enum class ImageKind { wallpaper, wallpaperBlurred, custom }; // "wallpaper" "wallpaperBlurred" "custom"

    QString name = QStringLiteral("Custom");
    bool enabled = true;
    Source source = Source::gradient;
    int gradientIndex = 2; // index into MeshGradientPreset::all(), clamped when drawn
    quint32 colorHex = 0x8B5CF6;
    ImageKind imageKind = ImageKind::wallpaper;
    std::optional<QString> customImagePath;
    bool wallpaperBlur = false;
    double padding = 64;
    double corners = 12;
    double shadow = 0.35;
    double inset = 0;
    int alignment = 4; // 3 x 3 grid, row-major, 4 = centre
    AspectPreset aspect = AspectPreset::automatic;
    bool matchBackground = true;
    bool autoBalance = false;
    bool shotShadow = true;
    bool shotRound = true;
    std::optional<DeviceFrame> device; // absent and DeviceFrame::none both draw no device, but stay distinct

    // All 17 required keys, plus "customImagePath" and "device" only when present.
    QJsonObject toJson() const;
    // Strict: a missing required key, a wrong type, a non-integer where an integer belongs, a colorHex
    // outside 0..4294967295 or an unknown raw value fails the whole record. Unknown keys are ignored.
    static std::optional<BackgroundPresetData> fromJson(const QJsonValue &value);

    static QJsonArray toJsonList(const QList<BackgroundPresetData> &recipes);
    // Decodes every record that can be decoded and skips only the others, so that one bad record does not
    // cost the rest of the list. skipped receives how many were dropped (a value that is not an array counts
    // as one; a missing value as none).
    static QList<BackgroundPresetData> fromJsonList(const QJsonValue &value, int *skipped = nullptr);

    bool operator==(const BackgroundPresetData &) const = default;

    // The recipe behind window captures, built from the wallpaper settings.
    static BackgroundPresetData windowWallpaper(const WindowWallpaperSettings &settings);
};

// The stored raw values, in declared order (enumLabel, enumFromLabel, enumCases of EnumLabels.h).
std::span<const LabelEntry<BackgroundPresetData::Source>> labelTable(BackgroundPresetData::Source);
size_t qHash(BackgroundPresetData::Source source, size_t seed = 0) noexcept;

std::span<const LabelEntry<BackgroundPresetData::ImageKind>> labelTable(BackgroundPresetData::ImageKind);
size_t qHash(BackgroundPresetData::ImageKind kind, size_t seed = 0) noexcept;

} // namespace quillo
