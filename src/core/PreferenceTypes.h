// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

// The enumerations of the settings. Preferences brings each into its own scope
// (Preferences::FileFormat); the labels are in PreferenceTypes.cpp.
namespace quillo {

enum class ShutterSound { classic, softClick, pop, none };
enum class WallpaperMode { desktop, custom, plain };
enum class WindowBackground { wallpaper, transparent };
enum class QAPosition { bottomLeft, bottomRight, topLeft, topRight };
enum class QAAction { save, copy, saveAndCopy, nothing };
enum class QAInterval { s3, s5, s10, s30 };
enum class QASaveBehavior { close, keep };
enum class FileFormat { png, jpg, heic, tiff };
enum class ColorProfile { srgb, p3, native };
enum class AutoBackground { none, lastUsed, wallpaper, ask };
enum class TimerInterval { s3, s5, s10 };
enum class Crosshair { enabled, holdControl, disabled };
enum class TouchControls { automatic, always, off };
enum class FullscreenMode { underPointer, eachScreen, combined, pick };
enum class StrokeSize { s, m, l };
enum class ArrowStyle { standard, tapered, curved, doubleHeaded };
enum class ClipboardMode { fileAndImage, imageOnly, fileOnly };
enum class CaptureMode { area, window, fullscreen, timer };
enum class RecordingFormat { mp4, hevc, mov };

std::span<const LabelEntry<ShutterSound>> labelTable(ShutterSound);
std::span<const LabelEntry<WallpaperMode>> labelTable(WallpaperMode);
std::span<const LabelEntry<WindowBackground>> labelTable(WindowBackground);
std::span<const LabelEntry<QAPosition>> labelTable(QAPosition);
std::span<const LabelEntry<QAAction>> labelTable(QAAction);
std::span<const LabelEntry<QAInterval>> labelTable(QAInterval);
std::span<const LabelEntry<QASaveBehavior>> labelTable(QASaveBehavior);
std::span<const LabelEntry<FileFormat>> labelTable(FileFormat);
std::span<const LabelEntry<ColorProfile>> labelTable(ColorProfile);
std::span<const LabelEntry<AutoBackground>> labelTable(AutoBackground);
std::span<const LabelEntry<TimerInterval>> labelTable(TimerInterval);
std::span<const LabelEntry<Crosshair>> labelTable(Crosshair);
std::span<const LabelEntry<TouchControls>> labelTable(TouchControls);
std::span<const LabelEntry<FullscreenMode>> labelTable(FullscreenMode);
std::span<const LabelEntry<StrokeSize>> labelTable(StrokeSize);
std::span<const LabelEntry<ArrowStyle>> labelTable(ArrowStyle);
std::span<const LabelEntry<ClipboardMode>> labelTable(ClipboardMode);
std::span<const LabelEntry<CaptureMode>> labelTable(CaptureMode);
std::span<const LabelEntry<RecordingFormat>> labelTable(RecordingFormat);

} // namespace quillo
