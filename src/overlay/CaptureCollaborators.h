// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay/OverlaySession.h"

namespace quillo {

class ApplicationShell;
class AskClaudeService;
class CapturePanels;
class Capturer;
class DesktopPictureSource;
class DisplayCatalog;
class EditorService;
class PermissionStatus;
class Pipeline;
class Preferences;
class QuickAccessService;
class RecordingService;
class ScreenToast;
class ScrollingService;
class SoundEffects;
class TextService;
class WindowSystem;

// What the capture coordinator and its tasks use of the rest of the application, set by name by the
// composition root. Every reference must outlive the coordinator; a subsystem that is not part of the build
// is its unavailable service.
struct CaptureCollaborators
{
    Capturer &capturer;
    Pipeline &pipeline;
    Preferences &prefs;
    CapturePanels &panels;
    const DisplayCatalog &displays;
    SoundEffects &sounds;
    // Checked again when a capture fails: a refusal leads to the permissions step, not to the alert.
    PermissionStatus &permissions;
    // The status highlight, the permissions step and the Ask Claude window.
    ApplicationShell &shell;
    RecordingService &recording;
    ScrollingService &scrolling;
    TextService &text;
    EditorService &editor;
    QuickAccessService &quickAccess;
    AskClaudeService &askClaude;
    // Whether Alt is held now (the whole display for a recording chosen in the bar without a selection).
    const WindowSystem &windowSystem;
    // The desktop picture behind "All screens in one image"; null: there is none to read.
    const DesktopPictureSource *wallpaper = nullptr;
    // Makes the overlay's surfaces; empty: this session cannot show the selection overlay.
    OverlaySession::SurfaceFactory makeSurface;
    // Tells the user why an overlay closed by itself (another program kept the keyboard); null: the log only.
    ScreenToast *toast = nullptr;
};

} // namespace quillo
