// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace quillo {

class ApplicationShell;
class AskClaudeService;
class BackgroundRenderer;
class ClipboardWriter;
class DisplayCatalog;
class EditorManager;
class EditorWindowDialogs;
class FileSharing;
class HistoryService;
class Pipeline;
class Preferences;
class Scheduler;
class ScreenColorSampler;
class ScreenGrabBackend;
class TextService;
class TouchInput;
class TrimCache;
class UploadService;
class WindowSystem;

// Builds the annotation editor's service and the parts its windows share.
namespace EditorModule {

struct Needs
{
    Preferences &prefs;
    Scheduler &scheduler;
    BackgroundRenderer &pictures;
    Pipeline *pipeline = nullptr; // null without capturing
    UploadService &uploads;
    HistoryService &history;
    TextService &text;
    AskClaudeService &askClaude;
    ApplicationShell &shell;
    const DisplayCatalog &displays;
    TouchInput &touch;
    FileSharing *sharing = nullptr;
    ScreenGrabBackend *screenGrab = nullptr; // null: no eyedropper outside the editor
    WindowSystem &windows;
};

// What the editors hold by reference: kept by the caller for as long as the editor service lives.
struct Parts
{
    std::unique_ptr<TrimCache> trims;
    std::unique_ptr<ClipboardWriter> clipboard;
    std::unique_ptr<EditorWindowDialogs> dialogs;
    std::unique_ptr<ScreenColorSampler> sampler;
};

// The pins are handed over later (EditorManager::setPins): they are made after the editor.
std::unique_ptr<EditorManager> make(const Needs &needs, Parts &parts);

} // namespace EditorModule

} // namespace quillo
