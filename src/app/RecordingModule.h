// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/RecordingService.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class AccessibilityFocusBackend;
class ApplicationShell;
class AudioSourceBackend;
class CameraSourceBackend;
class DisplayCatalog;
class FrameStreamBackend;
class GlobalKeyMonitor;
class InputMonitorBackend;
class HistoryService;
class Preferences;
class QuickAccessService;
class Scheduler;
class ScreenToast;
class SoundPlayer;
class UploadService;
class WindowSystem;

// Builds the recorder with its countdown, notices and delivery over the session's frame stream and sound
// server; without a frame stream, the unavailable recording service.
namespace RecordingModule {

struct Needs
{
    Preferences &prefs;
    const DisplayCatalog &displays;
    FrameStreamBackend *frames = nullptr;
    InputMonitorBackend *input = nullptr;               // null: auto-zoom and keystrokes see no input
    AccessibilityFocusBackend *accessibility = nullptr; // null: no password fields or caret known
    AudioSourceBackend *audio = nullptr;
    CameraSourceBackend *camera = nullptr; // null: no camera; the webcam cannot be shown
    SoundPlayer *sounds = nullptr;
    ScreenToast &toast;
    Scheduler &scheduler;
    GlobalKeyMonitor *keys = nullptr;
    WindowSystem &windows;
    HistoryService &history;
    UploadService &uploads;
    std::function<QuickAccessService &()> quickAccess;
    ApplicationShell &shell;
    std::function<std::optional<QString>()> frontApp;
    QString mediaFolder; // empty: MediaFolder::defaultPath()
};

std::unique_ptr<RecordingService> make(const Needs &needs);

// Movies left by a recording that was killed are cut to their last complete fragment on a worker and
// delivered (with the toast "Recovered a recording"); those that cannot be recovered are set aside and the
// toast says where. Quitting stops the walk. Nothing without a recorder of ours.
void recoverLeftovers(RecordingService &service, ScreenToast &toast);

} // namespace RecordingModule

} // namespace quillo
