// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BackgroundPresetData.h"

#include <algorithm>
#include <limits>

namespace quillo {

namespace {

using Source = BackgroundPresetData::Source;
using ImageKind = BackgroundPresetData::ImageKind;

constexpr LabelEntry<Source> sources[] = {
    {Source::gradient, "Gradient"},
    {Source::color, "Color"},
    {Source::image, "Image"},
    {Source::none, "None"},
};

constexpr LabelEntry<ImageKind> imageKinds[] = {
    {ImageKind::wallpaper, "wallpaper"},
    {ImageKind::wallpaperBlurred, "wallpaperBlurred"},
    {ImageKind::custom, "custom"},
};

constexpr LabelEntry<AspectPreset> aspectPresets[] = {
    {AspectPreset::automatic, "Auto"}, {AspectPreset::square, "1:1"},
    {AspectPreset::fourThree, "4:3"},  {AspectPreset::sixteenNine, "16:9"},
    {AspectPreset::threeTwo, "3:2"},   {AspectPreset::nineSixteen, "9:16"},
    {AspectPreset::xPost, "X post"},   {AspectPreset::appStore, "Mac App Store"},
};

// Each reader answers none when the key is missing or holds a value of the wrong type.

std::optional<QString> readString(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<bool> readBool(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<double> readNumber(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

// A whole number within [min, max]; 2.5 or 1e30 are not integers, and an integer that does not fit is no
// value rather than a silently wrapped one.
std::optional<qint64> readInteger(const QJsonObject &object, QLatin1String key, qint64 min, qint64 max)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const qint64 integer = value.toInteger();
    if (static_cast<double>(integer) != value.toDouble() || integer < min || integer > max)
        return std::nullopt;
    return integer;
}

std::optional<qint64> readInt(const QJsonObject &object, QLatin1String key)
{
    return readInteger(object, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

template <typename Enum> std::optional<Enum> readRawValue(const QJsonObject &object, QLatin1String key)
{
    return enumFromJson<Enum>(object.value(key));
}

// Optional keys: a missing key or null leaves the field absent; any other value must have the right type.
template <typename T, typename Read>
bool readOptional(const QJsonObject &object, QLatin1String key, Read read, std::optional<T> &field)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        field.reset();
        return true;
    }
    const auto parsed = read(object, key);
    if (!parsed)
        return false;
    field = static_cast<T>(*parsed);
    return true;
}

template <typename T, typename Field> bool take(const std::optional<T> &value, Field &field)
{
    if (!value)
        return false;
    field = static_cast<Field>(*value);
    return true;
}

std::optional<DeviceFrame> readDevice(const QJsonObject &object, QLatin1String key)
{
    return readRawValue<DeviceFrame>(object, key);
}

std::optional<BackgroundPresetData> decodeObject(const QJsonObject &o)
{
    BackgroundPresetData r;
    const bool ok =
        take(readString(o, QLatin1String("name")), r.name) &&
        take(readBool(o, QLatin1String("enabled")), r.enabled) &&
        take(readRawValue<Source>(o, QLatin1String("source")), r.source) &&
        take(readInt(o, QLatin1String("gradientIndex")), r.gradientIndex) &&
        take(readInteger(o, QLatin1String("colorHex"), 0, std::numeric_limits<quint32>::max()), r.colorHex) &&
        take(readRawValue<ImageKind>(o, QLatin1String("imageKind")), r.imageKind) &&
        readOptional(o, QLatin1String("customImagePath"), readString, r.customImagePath) &&
        take(readBool(o, QLatin1String("wallpaperBlur")), r.wallpaperBlur) &&
        take(readNumber(o, QLatin1String("padding")), r.padding) &&
        take(readNumber(o, QLatin1String("corners")), r.corners) &&
        take(readNumber(o, QLatin1String("shadow")), r.shadow) &&
        take(readNumber(o, QLatin1String("inset")), r.inset) &&
        take(readInt(o, QLatin1String("alignment")), r.alignment) &&
        take(readRawValue<AspectPreset>(o, QLatin1String("aspect")), r.aspect) &&
        take(readBool(o, QLatin1String("matchBackground")), r.matchBackground) &&
        take(readBool(o, QLatin1String("autoBalance")), r.autoBalance) &&
        take(readBool(o, QLatin1String("shotShadow")), r.shotShadow) &&
        take(readBool(o, QLatin1String("shotRound")), r.shotRound) &&
        readOptional(o, QLatin1String("device"), readDevice, r.device);
    return ok ? std::optional(r) : std::nullopt;
}

double paddingForStep(qint64 step)
{
    static constexpr double paddings[] = {40, 64, 120};
    return paddings[std::clamp<qint64>(step, 0, 2)];
}

} // namespace

QJsonObject BackgroundPresetData::toJson() const
{
    QJsonObject o{
        {QLatin1String("name"), name},
        {QLatin1String("enabled"), enabled},
        {QLatin1String("source"), enumLabel(source)},
        {QLatin1String("gradientIndex"), gradientIndex},
        {QLatin1String("colorHex"), static_cast<qint64>(colorHex)},
        {QLatin1String("imageKind"), enumLabel(imageKind)},
        {QLatin1String("wallpaperBlur"), wallpaperBlur},
        {QLatin1String("padding"), padding},
        {QLatin1String("corners"), corners},
        {QLatin1String("shadow"), shadow},
        {QLatin1String("inset"), inset},
        {QLatin1String("alignment"), alignment},
        {QLatin1String("aspect"), enumLabel(aspect)},
        {QLatin1String("matchBackground"), matchBackground},
        {QLatin1String("autoBalance"), autoBalance},
        {QLatin1String("shotShadow"), shotShadow},
        {QLatin1String("shotRound"), shotRound},
    };
    if (customImagePath)
        o.insert(QLatin1String("customImagePath"), *customImagePath);
    if (device)
        o.insert(QLatin1String("device"), enumLabel(*device));
    return o;
}

std::optional<BackgroundPresetData> BackgroundPresetData::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return decodeObject(value.toObject());
}

QJsonArray BackgroundPresetData::toJsonList(const QList<BackgroundPresetData> &recipes)
{
    QJsonArray array;
    for (const BackgroundPresetData &recipe : recipes)
        array.append(recipe.toJson());
    return array;
}

QList<BackgroundPresetData> BackgroundPresetData::fromJsonList(const QJsonValue &value, int *skipped)
{
    QList<BackgroundPresetData> recipes;
    int dropped = 0;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &record : array) {
            if (std::optional<BackgroundPresetData> recipe = fromJson(record))
                recipes.append(*recipe);
            else
                ++dropped;
        }
    } else if (!value.isUndefined() && !value.isNull()) {
        dropped = 1;
    }
    if (skipped)
        *skipped = dropped;
    return recipes;
}

BackgroundPresetData BackgroundPresetData::windowWallpaper(const WindowWallpaperSettings &settings)
{
    using Mode = WindowWallpaperSettings::Mode;
    BackgroundPresetData r;
    r.name = QStringLiteral("Window wallpaper");
    switch (settings.mode) {
    case Mode::desktop:
        r.source = Source::image;
        break;
    case Mode::custom:
        r.source = Source::image;
        r.imageKind = ImageKind::custom;
        r.customImagePath = settings.customWallpaper;
        break;
    case Mode::plain:
        r.source = Source::color;
        r.colorHex = settings.wallpaperColor;
        break;
    }
    r.padding = paddingForStep(settings.wallpaperPadding);
    r.corners = 0;
    // A capture that already carries the window's own shadow gets none from the recipe.
    r.shadow = settings.captureWindowShadow ? 0 : 0.35;
    r.matchBackground = false;
    r.shotShadow = !settings.captureWindowShadow;
    r.shotRound = false;
    return r;
}

std::span<const LabelEntry<BackgroundPresetData::Source>> labelTable(BackgroundPresetData::Source)
{
    return sources;
}

size_t qHash(BackgroundPresetData::Source source, size_t seed) noexcept
{
    return ::qHash(enumLabel(source), seed);
}

std::span<const LabelEntry<BackgroundPresetData::ImageKind>> labelTable(BackgroundPresetData::ImageKind)
{
    return imageKinds;
}

size_t qHash(BackgroundPresetData::ImageKind kind, size_t seed) noexcept
{
    return ::qHash(enumLabel(kind), seed);
}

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
