// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FilingRule.h"
#include "core/Preferences.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

// The labels are stored and shown as they stand, so they are checked as UTF-8 bytes.
template <typename E>
void expectLabels(const char *type, const std::vector<std::pair<E, QByteArray>> &expected)
{
    SCOPED_TRACE(type);
    QList<E> cases;
    for (const auto &[value, label] : expected) {
        SCOPED_TRACE(label.constData());
        cases.append(value);
        EXPECT_EQ(enumLabel(value).toUtf8(), label);
        EXPECT_EQ(enumFromLabel<E>(QString::fromUtf8(label)), value);
        EXPECT_EQ(enumFromLabel<E>(QString::fromUtf8(label).toLower() + u'x'), std::nullopt);
    }
    EXPECT_EQ(enumCases<E>(), cases);
}

TEST(EnumLabels, everyCaseHasItsLabelInDeclarationOrder)
{
    using P = Preferences;
    expectLabels<P::ShutterSound>("ShutterSound", {{P::ShutterSound::classic, "Classic"},
                                                   {P::ShutterSound::softClick, "Soft click"},
                                                   {P::ShutterSound::pop, "Pop"},
                                                   {P::ShutterSound::none, "None"}});
    expectLabels<P::WallpaperMode>("WallpaperMode", {{P::WallpaperMode::desktop, "Desktop wallpaper"},
                                                     {P::WallpaperMode::custom, "Custom image"},
                                                     {P::WallpaperMode::plain, "Plain color"}});
    expectLabels<P::WindowBackground>(
        "WindowBackground",
        {{P::WindowBackground::wallpaper, "wallpaper"}, {P::WindowBackground::transparent, "transparent"}});
    expectLabels<P::QAPosition>("QAPosition", {{P::QAPosition::bottomLeft, "Bottom left"},
                                               {P::QAPosition::bottomRight, "Bottom right"},
                                               {P::QAPosition::topLeft, "Top left"},
                                               {P::QAPosition::topRight, "Top right"}});
    expectLabels<P::QAAction>("QAAction", {{P::QAAction::save, "Save"},
                                           {P::QAAction::copy, "Copy"},
                                           {P::QAAction::saveAndCopy, "Save & copy"},
                                           {P::QAAction::nothing, "Nothing"}});
    expectLabels<P::QAInterval>("QAInterval", {{P::QAInterval::s3, "3 seconds"},
                                               {P::QAInterval::s5, "5 seconds"},
                                               {P::QAInterval::s10, "10 seconds"},
                                               {P::QAInterval::s30, "30 seconds"}});
    expectLabels<P::QASaveBehavior>("QASaveBehavior", {{P::QASaveBehavior::close, "Close overlay"},
                                                       {P::QASaveBehavior::keep, "Keep overlay"}});
    expectLabels<P::FileFormat>("FileFormat", {{P::FileFormat::png, "PNG"},
                                               {P::FileFormat::jpg, "JPG"},
                                               {P::FileFormat::heic, "HEIC"},
                                               {P::FileFormat::tiff, "TIFF"}});
    expectLabels<P::ColorProfile>("ColorProfile", {{P::ColorProfile::srgb, "sRGB"},
                                                   {P::ColorProfile::p3, "Display P3"},
                                                   {P::ColorProfile::native, "Display native"}});
    expectLabels<P::AutoBackground>("AutoBackground", {{P::AutoBackground::none, "None"},
                                                       {P::AutoBackground::lastUsed, "Last used"},
                                                       {P::AutoBackground::wallpaper, "Desktop wallpaper"},
                                                       {P::AutoBackground::ask, "Ask each time"}});
    expectLabels<P::TimerInterval>("TimerInterval", {{P::TimerInterval::s3, "3 seconds"},
                                                     {P::TimerInterval::s5, "5 seconds"},
                                                     {P::TimerInterval::s10, "10 seconds"}});
    expectLabels<P::Crosshair>("Crosshair", {{P::Crosshair::enabled, "Enabled"},
                                             {P::Crosshair::holdControl, "Hold \xE2\x8C\x83 to show"},
                                             {P::Crosshair::disabled, "Disabled"}});
    expectLabels<P::TouchControls>("TouchControls", {{P::TouchControls::automatic, "Automatic"},
                                                     {P::TouchControls::always, "Always"},
                                                     {P::TouchControls::off, "Off"}});
    expectLabels<P::FullscreenMode>("FullscreenMode",
                                    {{P::FullscreenMode::underPointer, "Screen under pointer"},
                                     {P::FullscreenMode::eachScreen, "All screens, one file each"},
                                     {P::FullscreenMode::combined, "All screens in one image"},
                                     {P::FullscreenMode::pick, "Choose a screen"}});
    expectLabels<P::StrokeSize>("StrokeSize",
                                {{P::StrokeSize::s, "S"}, {P::StrokeSize::m, "M"}, {P::StrokeSize::l, "L"}});
    expectLabels<P::ArrowStyle>("ArrowStyle", {{P::ArrowStyle::standard, "Standard"},
                                               {P::ArrowStyle::tapered, "Tapered"},
                                               {P::ArrowStyle::curved, "Curved"},
                                               {P::ArrowStyle::doubleHeaded, "Double-headed"}});
    expectLabels<P::ClipboardMode>("ClipboardMode", {{P::ClipboardMode::fileAndImage, "File + image"},
                                                     {P::ClipboardMode::imageOnly, "Image only"},
                                                     {P::ClipboardMode::fileOnly, "File only"}});
    expectLabels<P::CaptureMode>("CaptureMode", {{P::CaptureMode::area, "area"},
                                                 {P::CaptureMode::window, "window"},
                                                 {P::CaptureMode::fullscreen, "fullscreen"},
                                                 {P::CaptureMode::timer, "timer"}});
    expectLabels<P::RecordingFormat>("RecordingFormat", {{P::RecordingFormat::mp4, "MP4 (H.264)"},
                                                         {P::RecordingFormat::hevc, "MP4 (HEVC)"},
                                                         {P::RecordingFormat::mov, "MOV"}});
    expectLabels<FilingRule::Field>("FilingRule::Field", {{FilingRule::Field::app, "App name"},
                                                          {FilingRule::Field::title, "Window title"},
                                                          {FilingRule::Field::kind, "Capture type"}});
}

TEST(EnumLabels, onlyTheWholeExactLabelMakesACase)
{
    struct Case
    {
        const char *name;
        QString text;
        bool matches;
    };
    const Case cases[] = {
        {"exact", u"PNG"_s, true},
        {"lower case", u"png"_s, false},
        {"trailing space", u"PNG "_s, false},
        {"leading space", u" PNG"_s, false},
        {"empty", QString(), false},
        {"prefix", u"PN"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(enumFromLabel<FileFormat>(c.text).has_value(), c.matches);
    }
    // The control-key sign, not a circumflex accent or a caret.
    EXPECT_EQ(enumFromLabel<Crosshair>(QString::fromUtf8("Hold \xE2\x8C\x83 to show")),
              Crosshair::holdControl);
    EXPECT_EQ(enumFromLabel<Crosshair>(u"Hold ^ to show"), std::nullopt);
    EXPECT_EQ(enumFromLabel<Crosshair>(QString::fromUtf8("Hold \xCB\x86 to show")), std::nullopt);
    // Labels are looked up within one type only.
    EXPECT_EQ(enumFromLabel<ShutterSound>(u"Custom image"), std::nullopt);
    EXPECT_EQ(enumFromLabel<AutoBackground>(u"Desktop wallpaper"), AutoBackground::wallpaper);
}

TEST(EnumLabels, jsonFormIsTheLabelString)
{
    EXPECT_EQ(enumToJson(ArrowStyle::doubleHeaded), QJsonValue(u"Double-headed"_s));
    EXPECT_EQ(enumFromJson<StrokeSize>(QJsonValue(u"L"_s)), StrokeSize::l);
    EXPECT_EQ(enumFromJson<StrokeSize>(QJsonValue(u"l"_s)), std::nullopt);
    EXPECT_EQ(enumFromJson<StrokeSize>(QJsonValue(2)), std::nullopt);
    EXPECT_EQ(enumFromJson<StrokeSize>(QJsonValue()), std::nullopt);
}

} // namespace
