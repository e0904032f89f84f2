// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureRequest.h"
#include "core/CaptureResult.h"
#include "core/OnboardingStep.h"
#include "core/SettingsTab.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quillo {

class UnsavedEditor;

// The operations the shell calls on the windows and services of the other subsystems. Each is wired by the
// composition root when its subsystem is part of the build; an empty one means "not available", and the
// shell then disables what depends on it instead of pretending.
struct NeighbourServices
{
    // Capture coordinator and selection overlay.
    std::function<void(const CaptureRequest &)> startCapture;
    std::function<bool()> hasOpenOverlay;
    std::function<void()> cancelOverlay; // finishes the open overlay with "cancelled"
    std::function<std::shared_ptr<CaptureResult>()> lastResult;
    std::function<void()> installTouchInput;

    // Quick Access and pins.
    std::function<bool()> hasRecentlyClosed;
    std::function<void()> restoreLastClosed;
    std::function<void(const QImage &, std::optional<QRectF> screenRect, double scale)> pinImage;

    // Annotation editor.
    std::function<void(std::shared_ptr<CaptureResult>)> openEditor;
    std::function<QList<UnsavedEditor *>()> openEditors; // in their list order

    // Backgrounds, text recognition.
    std::function<void()> startWallpaper;
    std::function<void()> warmUpTextRecognizer; // runs off the main thread; errors are ignored

    // Screen recording and scrolling capture.
    std::function<bool()> isRecording;
    std::function<bool()> isRecordingGIF;
    std::function<bool()> isRecordingPaused;
    std::function<std::optional<QString>()> elapsedText;
    std::function<void()> stopRecording;
    std::function<void()> togglePauseRecording;
    std::function<bool()> scrollingActive;

    // Windows the shell opens; each factory builds an unshown window (the shell shows, registers and tracks
    // it).
    std::function<QWidget *(const QString &movieFile)> makeVideoEditor;
    std::function<QWidget *(const QString &text)> makeTranslate;
    std::function<QWidget *(const QImage &, double scale)> makeAskClaude;
    std::function<void(std::optional<OnboardingStep>)> showOnboarding;
    std::function<void(std::optional<SettingsTab>)> showSettings;
    std::function<void()> showHistory; // also prunes and indexes the history

    // Online services.
    std::function<void()> askLibraryUploadOnce;
    std::function<bool()> libraryIsCurrentProvider;
    std::function<void()> openLibrary;
};

} // namespace quillo
