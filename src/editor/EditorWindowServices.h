// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

class ApplicationShell;
class AskClaudeService;
class BackgroundRenderer;
class ClipboardWriter;
class DisplayCatalog;
class EditorWindowDialogs;
class FileSharing;
class HistoryService;
class PinService;
class Pipeline;
class Preferences;
class Scheduler;
class ScreenColorSampler;
class TextService;
class TouchInput;
class TrimCache;
class UploadService;
class WindowSystem;

// What every editor window reaches outside the editor, set by name once by the composition root. The
// references outlive every editor.
struct EditorWindowServices
{
    Preferences &prefs;
    Scheduler &scheduler;
    BackgroundRenderer &pictures;
    TrimCache &trims;
    // The capture pipeline (its clipboard writer and temporary folder); null when this session cannot
    // capture, and then the editor copies through clipboard.
    Pipeline *pipeline = nullptr;
    ClipboardWriter &clipboard;
    UploadService &uploads;
    // A saved capture's history item follows its new image.
    HistoryService &history;
    TextService &text;
    // Whether Ask Claude is part of this build (the shell opens its window).
    AskClaudeService &askClaude;
    EditorWindowDialogs &dialogs;
    // The eyedropper's colour from anywhere on the screen.
    ScreenColorSampler &sampler;
    // The window registry, the last written capture and the Ask Claude window.
    ApplicationShell &shell;
    // A new editor opens on the display the user is at.
    const DisplayCatalog &displays;
    // The application's touch detector (installed by its owner), asked by every canvas.
    TouchInput &touch;
    // Whether a compositor draws translucent windows (popovers are opaque and shaped without one).
    const WindowSystem &windows;
    FileSharing *sharing = nullptr; // null: the desktop takes no files (the share entries do nothing)
    // Pins are made after the editor (their annotate action opens one): EditorManager::setPins hands them
    // over before any editor opens; null: no pins (the pin action is disabled).
    PinService *pins = nullptr;
};

} // namespace quillo
