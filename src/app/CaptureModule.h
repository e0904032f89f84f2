// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureService.h"
#include "platform/PlatformCapabilities.h"

#include <memory>

class QObject;

namespace quillo {

class ApplicationShell;
class AskClaudeService;
class CapturePanels;
class Capturer;
class DesktopPictureSource;
class DisplayCatalog;
class EditorService;
class GlobalKeyMonitor;
class PermissionStatus;
class Pipeline;
class Preferences;
class QuickAccessService;
class RecordingService;
class Scheduler;
class ScreenGrabBackend;
class ScreenToast;
class ScrollingService;
class SoundEffects;
class TextService;
class TouchInput;
class WindowSystem;

// Builds the capture coordinator with its overlay panels and surfaces; without capturing (no capturer or
// pipeline) the unavailable capture service and no panels.
namespace CaptureModule {

struct Needs
{
    Capturer *capturer = nullptr;
    Pipeline *pipeline = nullptr;
    Preferences &prefs;
    const DisplayCatalog &displays;
    SoundEffects &sounds;
    PermissionStatus &permissions;
    ApplicationShell &shell;
    RecordingService &recording;
    ScrollingService &scrolling;
    TextService &text;
    EditorService &editor;
    QuickAccessService &quickAccess;
    AskClaudeService &askClaude;
    const DesktopPictureSource *wallpaper = nullptr;
    TouchInput &touch;
    ScreenGrabBackend *screenGrab = nullptr;
    WindowSystem &windows;
    PlatformCapabilities capabilities;
    Scheduler &scheduler;
    // Tells the user why an overlay closed by itself.
    ScreenToast &toast;
    GlobalKeyMonitor *keys = nullptr;
    // The overlay's windows are prepared on its next turn of the event loop; gone with it, they are not.
    QObject &owner;
};

// The panels are the caller's to keep for as long as the service lives.
std::unique_ptr<CaptureService> make(const Needs &needs, std::unique_ptr<CapturePanels> &panels);

} // namespace CaptureModule

} // namespace quillo
