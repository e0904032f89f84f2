// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "overlay/OverlaySession.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class CaptureResult;
class CapturePanels;
class Capturer;
class EditorService;
class Pipeline;
class Preferences;
class RecordingService;
class ScrollingService;
class TextService;

// What the capture coordinator and its tasks use of the rest of the application. The composition root fills
// it; every pointer must be set and outlive the coordinator. Empty display hooks default to the display
// catalogue's; the other empty hooks do nothing (or answer none, false).
struct CaptureCollaborators
{
    Capturer *capturer = nullptr;
    Pipeline *pipeline = nullptr;
    Preferences *prefs = nullptr;
    CapturePanels *panels = nullptr;
    RecordingService *recording = nullptr;
    ScrollingService *scrolling = nullptr;
    TextService *text = nullptr;
    EditorService *editor = nullptr;
    OverlaySession::SurfaceFactory makeSurface;

    std::function<void()> playShutterSound;
    // The desktop's alert sound, for a capture that failed.
    std::function<void()> playAlert;
    std::function<void()> refreshPermissions;
    std::function<bool()> screenRecordingGranted;
    std::function<void()> showPermissionsOnboarding;
    std::function<void(bool)> setStatusHighlighted;
    std::function<std::optional<QString>()> frontmostAppName;
    std::function<void(std::shared_ptr<CaptureResult>)> showQuickAccess;
    std::function<void(const QImage &, double)> openAskClaude;
    std::function<bool()> askClaudeAvailable;
    // The desktop picture behind "All screens in one image"; none when there is none to read.
    std::function<std::optional<QImage>(const DisplayInfo &)> desktopPicture;
    // Whether Alt is held now (the whole display for a recording chosen in the bar without a selection).
    std::function<bool()> altHeld;

    std::function<QList<DisplayInfo>()> displays;
    std::function<std::optional<DisplayInfo>()> displayUnderMouse;
};

} // namespace quillo
