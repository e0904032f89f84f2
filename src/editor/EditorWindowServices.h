// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowRole.h"

#include <QImage>
#include <QUrl>

#include <functional>

class QWidget;

namespace quillo {

class BackgroundRenderer;
class ClipboardWriter;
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

// What every editor window reaches outside the editor, made once by the composition root. The references
// outlive every editor; the functions are all set.
struct EditorWindowServices
{
    Preferences &prefs;
    Scheduler &scheduler;
    BackgroundRenderer &pictures;
    TrimCache &trims;
    // The capture pipeline (its clipboard writer and temporary folder); null when this session cannot
    // capture, and then the editor copies through clipboard.
    Pipeline *pipeline;
    ClipboardWriter &clipboard;
    // Pins are made after the editor (their annotate action opens one): reached when used.
    std::function<PinService &()> pins;
    UploadService &uploads;
    // A saved capture's history item follows its new image.
    HistoryService &history;
    TextService &text;
    EditorWindowDialogs &dialogs;
    // The eyedropper's colour from anywhere on the screen.
    ScreenColorSampler &sampler;
    FileSharing *sharing; // null: the desktop takes no files (the share entries do nothing)
    // The application shell: the window registry, the last written capture, Ask Claude.
    std::function<void(const void *window)> noteWindowOpened;
    std::function<void(const void *window)> noteWindowClosed;
    std::function<void(QWidget *window, WindowRole role)> setWindowRole;
    std::function<void(const QUrl &file)> setLastCaptureURL;
    std::function<void(const QImage &image, double scale)> openAskClaude;
    // The application's touch detector (installed by its owner), asked by every canvas.
    TouchInput &touch;
};

} // namespace quillo
