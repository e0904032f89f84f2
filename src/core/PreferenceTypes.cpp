// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PreferenceTypes.h"

namespace quillo {

namespace {

constexpr LabelEntry<ShutterSound> shutterSounds[] = {
    {ShutterSound::classic, "Classic"},
    {ShutterSound::softClick, "Soft click"},
    {ShutterSound::pop, "Pop"},
    {ShutterSound::none, "None"},
};
constexpr LabelEntry<WallpaperMode> wallpaperModes[] = {
    {WallpaperMode::desktop, "Desktop wallpaper"},
    {WallpaperMode::custom, "Custom image"},
    {WallpaperMode::plain, "Plain color"},
};
constexpr LabelEntry<WindowBackground> windowBackgrounds[] = {
    {WindowBackground::wallpaper, "wallpaper"},
    {WindowBackground::transparent, "transparent"},
};
constexpr LabelEntry<QAPosition> qaPositions[] = {
    {QAPosition::bottomLeft, "Bottom left"},
    {QAPosition::bottomRight, "Bottom right"},
    {QAPosition::topLeft, "Top left"},
    {QAPosition::topRight, "Top right"},
};
constexpr LabelEntry<QAAction> qaActions[] = {
    {QAAction::save, "Save"},
    {QAAction::copy, "Copy"},
    {QAAction::saveAndCopy, "Save & copy"},
    {QAAction::nothing, "Nothing"},
};
constexpr LabelEntry<QAInterval> qaIntervals[] = {
    {QAInterval::s3, "3 seconds"},
    {QAInterval::s5, "5 seconds"},
    {QAInterval::s10, "10 seconds"},
    {QAInterval::s30, "30 seconds"},
};
constexpr LabelEntry<QASaveBehavior> qaSaveBehaviors[] = {
    {QASaveBehavior::close, "Close overlay"},
    {QASaveBehavior::keep, "Keep overlay"},
};
constexpr LabelEntry<FileFormat> fileFormats[] = {
    {FileFormat::png, "PNG"},
    {FileFormat::jpg, "JPG"},
    {FileFormat::heic, "HEIC"},
    {FileFormat::tiff, "TIFF"},
};
constexpr LabelEntry<ColorProfile> colorProfiles[] = {
    {ColorProfile::srgb, "sRGB"},
    {ColorProfile::p3, "Display P3"},
    {ColorProfile::native, "Display native"},
};
constexpr LabelEntry<AutoBackground> autoBackgrounds[] = {
    {AutoBackground::none, "None"},
    {AutoBackground::lastUsed, "Last used"},
    {AutoBackground::wallpaper, "Desktop wallpaper"},
    {AutoBackground::ask, "Ask each time"},
};
constexpr LabelEntry<TimerInterval> timerIntervals[] = {
    {TimerInterval::s3, "3 seconds"},
    {TimerInterval::s5, "5 seconds"},
    {TimerInterval::s10, "10 seconds"},
};
// U+2303 UP ARROWHEAD, the control-key sign.
constexpr LabelEntry<Crosshair> crosshairs[] = {
    {Crosshair::enabled, "Enabled"},
    {Crosshair::holdControl, "Hold \xE2\x8C\x83 to show"},
    {Crosshair::disabled, "Disabled"},
};
constexpr LabelEntry<TouchControls> touchControls[] = {
    {TouchControls::automatic, "Automatic"},
    {TouchControls::always, "Always"},
    {TouchControls::off, "Off"},
};
constexpr LabelEntry<FullscreenMode> fullscreenModes[] = {
    {FullscreenMode::underPointer, "Screen under pointer"},
    {FullscreenMode::eachScreen, "All screens, one file each"},
    {FullscreenMode::combined, "All screens in one image"},
    {FullscreenMode::pick, "Choose a screen"},
};
constexpr LabelEntry<StrokeSize> strokeSizes[] = {
    {StrokeSize::s, "S"},
    {StrokeSize::m, "M"},
    {StrokeSize::l, "L"},
};
constexpr LabelEntry<ArrowStyle> arrowStyles[] = {
    {ArrowStyle::standard, "Standard"},
    {ArrowStyle::tapered, "Tapered"},
    {ArrowStyle::curved, "Curved"},
    {ArrowStyle::doubleHeaded, "Double-headed"},
};
constexpr LabelEntry<ClipboardMode> clipboardModes[] = {
    {ClipboardMode::fileAndImage, "File + image"},
    {ClipboardMode::imageOnly, "Image only"},
    {ClipboardMode::fileOnly, "File only"},
};
constexpr LabelEntry<CaptureMode> captureModes[] = {
    {CaptureMode::area, "area"},
    {CaptureMode::window, "window"},
    {CaptureMode::fullscreen, "fullscreen"},
    {CaptureMode::timer, "timer"},
};
constexpr LabelEntry<RecordingFormat> recordingFormats[] = {
    {RecordingFormat::mp4, "MP4 (H.264)"},
    {RecordingFormat::hevc, "MP4 (HEVC)"},
    {RecordingFormat::mov, "MOV"},
};

} // namespace

std::span<const LabelEntry<ShutterSound>> labelTable(ShutterSound)
{
    return shutterSounds;
}
std::span<const LabelEntry<WallpaperMode>> labelTable(WallpaperMode)
{
    return wallpaperModes;
}
std::span<const LabelEntry<WindowBackground>> labelTable(WindowBackground)
{
    return windowBackgrounds;
}
std::span<const LabelEntry<QAPosition>> labelTable(QAPosition)
{
    return qaPositions;
}
std::span<const LabelEntry<QAAction>> labelTable(QAAction)
{
    return qaActions;
}
std::span<const LabelEntry<QAInterval>> labelTable(QAInterval)
{
    return qaIntervals;
}
std::span<const LabelEntry<QASaveBehavior>> labelTable(QASaveBehavior)
{
    return qaSaveBehaviors;
}
std::span<const LabelEntry<FileFormat>> labelTable(FileFormat)
{
    return fileFormats;
}
std::span<const LabelEntry<ColorProfile>> labelTable(ColorProfile)
{
    return colorProfiles;
}
std::span<const LabelEntry<AutoBackground>> labelTable(AutoBackground)
{
    return autoBackgrounds;
}
std::span<const LabelEntry<TimerInterval>> labelTable(TimerInterval)
{
    return timerIntervals;
}
std::span<const LabelEntry<Crosshair>> labelTable(Crosshair)
{
    return crosshairs;
}
std::span<const LabelEntry<TouchControls>> labelTable(TouchControls)
{
    return touchControls;
}
std::span<const LabelEntry<FullscreenMode>> labelTable(FullscreenMode)
{
    return fullscreenModes;
}
std::span<const LabelEntry<StrokeSize>> labelTable(StrokeSize)
{
    return strokeSizes;
}
std::span<const LabelEntry<ArrowStyle>> labelTable(ArrowStyle)
{
    return arrowStyles;
}
std::span<const LabelEntry<ClipboardMode>> labelTable(ClipboardMode)
{
    return clipboardModes;
}
std::span<const LabelEntry<CaptureMode>> labelTable(CaptureMode)
{
    return captureModes;
}
std::span<const LabelEntry<RecordingFormat>> labelTable(RecordingFormat)
{
    return recordingFormats;
}

} // namespace quillo
