// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BackgroundPresetData.h"
#include "core/MeshGradientPreset.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace quillo;

namespace quillo {
// Failure messages show a recipe as its stored form.
void PrintTo(const BackgroundPresetData &recipe, std::ostream *out)
{
    *out << QJsonDocument(recipe.toJson()).toJson(QJsonDocument::Compact).toStdString();
}
} // namespace quillo

namespace {

using Source = BackgroundPresetData::Source;
using ImageKind = BackgroundPresetData::ImageKind;

// The default recipe as stored text: the fixture every decoding case starts from.
const char *const defaultJson = R"({"name":"Custom","enabled":true,"source":"Gradient","gradientIndex":2,
    "colorHex":9133302,"imageKind":"wallpaper","wallpaperBlur":false,"padding":64,"corners":12,"shadow":0.35,
    "inset":0,"alignment":4,"aspect":"Auto","matchBackground":true,"autoBalance":false,"shotShadow":true,
    "shotRound":true})";

QJsonObject defaultObject()
{
    return QJsonDocument::fromJson(defaultJson).object();
}

QJsonObject withValue(const QString &key, const QJsonValue &value)
{
    QJsonObject object = defaultObject();
    object.insert(key, value);
    return object;
}

QJsonObject without(const QString &key)
{
    QJsonObject object = defaultObject();
    object.remove(key);
    return object;
}

std::optional<BackgroundPresetData> decode(const QJsonObject &object)
{
    return BackgroundPresetData::fromJson(object);
}

// Decoding from text, so that numbers arrive as the JSON parser gives them (integers stay integers).
std::optional<BackgroundPresetData> decodeText(const QByteArray &text)
{
    return BackgroundPresetData::fromJson(QJsonDocument::fromJson(text).object());
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

BackgroundPresetData unusualRecipe()
{
    BackgroundPresetData r;
    r.name = QStringLiteral("Launch ✨");
    r.enabled = false;
    r.source = Source::image;
    r.gradientIndex = 9;
    r.colorHex = 0xFFFFFFFF;
    r.imageKind = ImageKind::custom;
    r.customImagePath = QStringLiteral("/home/ana/Pictures/sea.jpg");
    r.wallpaperBlur = true;
    r.padding = 12.5;
    r.corners = 0;
    r.shadow = 1;
    r.inset = 3.25;
    r.alignment = 8;
    r.aspect = AspectPreset::appStore;
    r.matchBackground = false;
    r.autoBalance = true;
    r.shotShadow = false;
    r.shotRound = false;
    r.device = DeviceFrame::iPad;
    return r;
}

TEST(BackgroundPresetDataTest, DefaultRecipeEncodesExactly)
{
    const QJsonObject encoded = BackgroundPresetData().toJson();
    EXPECT_EQ(encoded.keys(), defaultObject().keys());
    EXPECT_EQ(compact(encoded), compact(defaultObject()));
    EXPECT_FALSE(encoded.contains(QLatin1String("device")));
    EXPECT_FALSE(encoded.contains(QLatin1String("customImagePath")));

    const std::optional<BackgroundPresetData> decoded = decode(defaultObject());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, BackgroundPresetData());
}

TEST(BackgroundPresetDataTest, EveryFieldSurvivesRoundTripThroughText)
{
    const BackgroundPresetData recipe = unusualRecipe();
    const QJsonObject encoded = recipe.toJson();
    EXPECT_EQ(encoded.size(), 19);
    EXPECT_EQ(encoded.value(QLatin1String("colorHex")).toInteger(), 4294967295LL);
    const std::optional<BackgroundPresetData> decoded = decodeText(compact(encoded));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, recipe);
}

TEST(BackgroundPresetDataTest, DecodesAcceptedValues)
{
    struct Case
    {
        const char *name;
        QJsonObject object;
        std::function<bool(const BackgroundPresetData &)> check;
    };
    const Case cases[] = {
        {"optional keys missing", defaultObject(),
         [](const auto &r) { return !r.device && !r.customImagePath; }},
        {"optional keys null",
         [] {
             QJsonObject o = withValue(QStringLiteral("device"), QJsonValue::Null);
             o.insert(QStringLiteral("customImagePath"), QJsonValue::Null);
             return o;
         }(),
         [](const auto &r) { return !r.device && !r.customImagePath; }},
        {"X post", withValue(QStringLiteral("aspect"), QStringLiteral("X post")),
         [](const auto &r) { return r.aspect == AspectPreset::xPost; }},
        {"device None", withValue(QStringLiteral("device"), QStringLiteral("None")),
         [](const auto &r) { return r.device == DeviceFrame::none; }},
        {"colorHex white", withValue(QStringLiteral("colorHex"), 16777215),
         [](const auto &r) { return r.colorHex == 0xFFFFFFu; }},
        {"colorHex largest", withValue(QStringLiteral("colorHex"), 4294967295LL),
         [](const auto &r) { return r.colorHex == 0xFFFFFFFFu; }},
        {"colorHex zero", withValue(QStringLiteral("colorHex"), 0),
         [](const auto &r) { return r.colorHex == 0u; }},
        {"gradientIndex out of table", withValue(QStringLiteral("gradientIndex"), 15),
         [](const auto &r) { return r.gradientIndex == 15; }},
        {"integral number as integer", withValue(QStringLiteral("alignment"), 2.0),
         [](const auto &r) { return r.alignment == 2; }},
        {"integer where a number belongs", withValue(QStringLiteral("shadow"), 1),
         [](const auto &r) { return r.shadow == 1.0; }},
        {"unknown key ignored", withValue(QStringLiteral("future"), QStringLiteral("x")),
         [](const auto &r) { return r == BackgroundPresetData(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BackgroundPresetData> decoded = decode(c.object);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(c.check(*decoded));
    }
}

TEST(BackgroundPresetDataTest, EveryRequiredKeyIsRequired)
{
    const QStringList optionalKeys = {QStringLiteral("customImagePath"), QStringLiteral("device")};
    const QStringList keys = BackgroundPresetData().toJson().keys();
    ASSERT_EQ(keys.size(), 17);
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(decode(without(key)));
    }
}

TEST(BackgroundPresetDataTest, WrongTypesAndValuesFailTheRecord)
{
    struct Case
    {
        const char *key;
        QJsonValue value;
    };
    const Case cases[] = {
        {"name", 5},
        {"name", QJsonValue::Null},
        {"enabled", QStringLiteral("true")},
        {"enabled", 1},
        {"source", QStringLiteral("gradient")},
        {"source", 0},
        {"gradientIndex", QStringLiteral("2")},
        {"gradientIndex", 2.5},
        {"gradientIndex", 1e12},
        {"colorHex", -1},
        {"colorHex", 4294967296LL},
        {"colorHex", 1.5},
        {"colorHex", QStringLiteral("#8B5CF6")},
        {"imageKind", QStringLiteral("Wallpaper")},
        {"customImagePath", 7},
        {"wallpaperBlur", 0},
        {"padding", QStringLiteral("64")},
        {"corners", true},
        {"shadow", QJsonArray{0.35}},
        {"inset", QJsonObject{}},
        {"alignment", 4.5},
        {"aspect", QStringLiteral("x post")},
        {"aspect", QStringLiteral("auto")},
        {"matchBackground", QStringLiteral("yes")},
        {"autoBalance", QJsonValue::Null},
        {"shotShadow", 1},
        {"shotRound", QStringLiteral("true")},
        {"device", QStringLiteral("none")},
        {"device", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + QJsonDocument(QJsonArray{c.value}).toJson().toStdString());
        EXPECT_FALSE(decode(withValue(QLatin1String(c.key), c.value)));
    }
    EXPECT_FALSE(BackgroundPresetData::fromJson(QJsonArray{defaultObject()}));
    EXPECT_FALSE(BackgroundPresetData::fromJson(QStringLiteral("Custom")));
}

TEST(BackgroundPresetDataTest, OutOfRangeIntegersFromTextFail)
{
    // As written by hand or by another program: integers the JSON parser keeps as 64-bit values.
    QByteArray text(defaultJson);
    EXPECT_FALSE(decodeText(QByteArray(text).replace("\"colorHex\":9133302", "\"colorHex\":4294967296")));
    EXPECT_FALSE(decodeText(QByteArray(text).replace("\"colorHex\":9133302", "\"colorHex\":-1")));
    EXPECT_FALSE(
        decodeText(QByteArray(text).replace("\"alignment\":4", "\"alignment\":9223372036854775807")));
    const std::optional<BackgroundPresetData> white =
        decodeText(QByteArray(text).replace("\"colorHex\":9133302", "\"colorHex\":16777215"));
    ASSERT_TRUE(white);
    EXPECT_EQ(white->colorHex, 0xFFFFFFu);
}

TEST(BackgroundPresetDataTest, DeviceNoneAndAbsentStayDistinct)
{
    BackgroundPresetData absent;
    BackgroundPresetData none;
    none.device = DeviceFrame::none;
    EXPECT_NE(absent, none);

    const QJsonObject noneJson = none.toJson();
    EXPECT_EQ(noneJson.value(QLatin1String("device")), QJsonValue(QStringLiteral("None")));
    EXPECT_FALSE(absent.toJson().contains(QLatin1String("device")));

    EXPECT_EQ(BackgroundPresetData::fromJson(noneJson), none);
    EXPECT_EQ(BackgroundPresetData::fromJson(absent.toJson()), absent);
}

TEST(BackgroundPresetDataTest, EqualityLooksAtNamesAndOptionalValues)
{
    BackgroundPresetData renamed;
    renamed.name = QStringLiteral("Custom 2");
    EXPECT_NE(renamed, BackgroundPresetData());

    BackgroundPresetData emptyPath;
    emptyPath.customImagePath = QString();
    EXPECT_NE(emptyPath, BackgroundPresetData());

    EXPECT_EQ(unusualRecipe(), unusualRecipe());
}

TEST(BackgroundPresetDataTest, WindowWallpaperFollowsSettings)
{
    using Mode = WindowWallpaperSettings::Mode;
    struct Case
    {
        const char *name;
        WindowWallpaperSettings settings;
        Source source;
        ImageKind imageKind;
        std::optional<QString> customImagePath;
        quint32 colorHex;
        double padding;
    };
    const QString sea = QStringLiteral("/home/ana/sea.png");
    const Case cases[] = {
        {"desktop",
         {Mode::desktop, 0x112233, sea, 1, true},
         Source::image,
         ImageKind::wallpaper,
         {},
         0x8B5CF6,
         64},
        {"custom with picture",
         {Mode::custom, 0x112233, sea, 0, true},
         Source::image,
         ImageKind::custom,
         sea,
         0x8B5CF6,
         40},
        {"custom without picture",
         {Mode::custom, 0x112233, {}, 2, true},
         Source::image,
         ImageKind::custom,
         {},
         0x8B5CF6,
         120},
        {"plain colour",
         {Mode::plain, 0x112233, sea, 1, true},
         Source::color,
         ImageKind::wallpaper,
         {},
         0x112233,
         64},
        {"padding step above range",
         {Mode::desktop, 0, {}, 7, true},
         Source::image,
         ImageKind::wallpaper,
         {},
         0x8B5CF6,
         120},
        {"padding step below range",
         {Mode::desktop, 0, {}, -1, true},
         Source::image,
         ImageKind::wallpaper,
         {},
         0x8B5CF6,
         40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundPresetData expected;
        expected.name = QStringLiteral("Window wallpaper");
        expected.source = c.source;
        expected.imageKind = c.imageKind;
        expected.customImagePath = c.customImagePath;
        expected.colorHex = c.colorHex;
        expected.padding = c.padding;
        expected.corners = 0;
        expected.shadow = 0;
        expected.matchBackground = false;
        expected.shotShadow = false;
        expected.shotRound = false;
        EXPECT_EQ(BackgroundPresetData::windowWallpaper(c.settings), expected);
    }
}

TEST(BackgroundPresetDataTest, WindowWallpaperAddsShadowOnlyWithoutWindowShadow)
{
    WindowWallpaperSettings settings;
    settings.captureWindowShadow = false;
    const BackgroundPresetData recipe = BackgroundPresetData::windowWallpaper(settings);
    EXPECT_EQ(recipe.shadow, 0.35);
    EXPECT_TRUE(recipe.shotShadow);
}

TEST(BackgroundPresetDataTest, ListDecodingSkipsOnlyBadRecords)
{
    const QList<BackgroundPresetData> recipes = {BackgroundPresetData(), unusualRecipe()};
    int skipped = -1;
    EXPECT_EQ(BackgroundPresetData::fromJsonList(BackgroundPresetData::toJsonList(recipes), &skipped),
              recipes);
    EXPECT_EQ(skipped, 0);

    QJsonArray mixed = BackgroundPresetData::toJsonList(recipes);
    mixed.insert(1, without(QStringLiteral("shadow")));
    mixed.append(QStringLiteral("not a recipe"));
    EXPECT_EQ(BackgroundPresetData::fromJsonList(mixed, &skipped), recipes);
    EXPECT_EQ(skipped, 2);

    struct Case
    {
        const char *name;
        QJsonValue value;
        int skipped;
    };
    const Case cases[] = {
        {"missing", QJsonValue(QJsonValue::Undefined), 0},
        {"null", QJsonValue::Null, 0},
        {"empty list", QJsonArray(), 0},
        {"single object instead of a list", defaultObject(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(BackgroundPresetData::fromJsonList(c.value, &skipped).isEmpty());
        EXPECT_EQ(skipped, c.skipped);
    }
}

TEST(BackgroundPresetDataTest, RawValuesAreExactAndInDeclaredOrder)
{
    QStringList aspects;
    for (AspectPreset preset : enumCases<AspectPreset>()) {
        aspects.append(enumLabel(preset));
        EXPECT_EQ(enumFromLabel<AspectPreset>(enumLabel(preset)), preset);
    }
    EXPECT_EQ(aspects, (QStringList{"Auto", "1:1", "4:3", "16:9", "3:2", "9:16", "X post", "Mac App Store"}));

    QStringList devices;
    for (DeviceFrame frame : enumCases<DeviceFrame>()) {
        devices.append(enumLabel(frame));
        EXPECT_EQ(enumFromLabel<DeviceFrame>(enumLabel(frame)), frame);
    }
    EXPECT_EQ(devices, (QStringList{"None", "Auto", "MacBook", "iPhone", "iPad", "Browser"}));

    QStringList sources;
    for (Source source : enumCases<Source>()) {
        sources.append(enumLabel(source));
        EXPECT_EQ(enumFromLabel<Source>(enumLabel(source)), source);
    }
    EXPECT_EQ(sources, (QStringList{"Gradient", "Color", "Image", "None"}));

    QStringList kinds;
    for (ImageKind kind : enumCases<ImageKind>())
        kinds.append(enumLabel(kind));
    EXPECT_EQ(kinds, (QStringList{"wallpaper", "wallpaperBlurred", "custom"}));
    EXPECT_FALSE(enumFromLabel<ImageKind>(u"Custom"));
}

TEST(BackgroundPresetDataTest, AspectRatiosAndExportWidths)
{
    EXPECT_FALSE(aspectRatio(AspectPreset::automatic));
    EXPECT_DOUBLE_EQ(*aspectRatio(AspectPreset::xPost), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(*aspectRatio(AspectPreset::appStore), 1.6);
    EXPECT_DOUBLE_EQ(*aspectRatio(AspectPreset::nineSixteen), 0.5625);
    EXPECT_EQ(exportCanvasWidth(AspectPreset::xPost), 1200);
    EXPECT_EQ(exportCanvasWidth(AspectPreset::appStore), 2880);
    EXPECT_FALSE(exportCanvasWidth(AspectPreset::sixteenNine));
}

TEST(MeshGradientPresetTest, TableAndClamping)
{
    const QList<MeshGradientPreset> &all = MeshGradientPreset::all();
    ASSERT_EQ(all.size(), 12);
    EXPECT_EQ(all.at(2).name, QStringLiteral("Dusk Bloom"));
    EXPECT_EQ(all.at(2).stops, (QList<quint32>{0x2E1065, 0x7C3AED, 0xF472B6}));
    EXPECT_EQ(all.at(7).stops.size(), 4);
    for (const MeshGradientPreset &preset : all) {
        SCOPED_TRACE(preset.name.toStdString());
        EXPECT_GE(preset.stops.size(), 3);
        EXPECT_LE(preset.stops.size(), 4);
    }
    EXPECT_EQ(MeshGradientPreset::clamped(15).name, QStringLiteral("Graphite"));
    EXPECT_EQ(MeshGradientPreset::clamped(-3).name, QStringLiteral("Lagoon Glow"));
    EXPECT_EQ(MeshGradientPreset::clamped(10).name, QStringLiteral("Mist"));
}

} // namespace
