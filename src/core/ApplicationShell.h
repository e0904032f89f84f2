// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowRole.h"

#include <QString>

#include <memory>

class QImage;
class QUrl;
class QWidget;

namespace quillo {

class CaptureResult;

// What the subsystems ask of the application around them: the registry of open windows, the last capture,
// the auxiliary windows it opens and tracks, and the status item's highlight. Implemented by the composition
// root; main thread only.
class ApplicationShell
{
public:
    virtual ~ApplicationShell() = default;

    // The registry (the annotation editor registers only while showDockIconWhileEditing is on).
    virtual void noteWindowOpened(const void *window) = 0;
    virtual void noteWindowClosed(const void *window) = 0;
    // What a window is for, until it is destroyed (overlays, editors, HUD panels and pins keep the
    // application from being idle; reopening prefers an editor).
    virtual void setWindowRole(QWidget *window, WindowRole role) = 0;

    // The capture that is now the last one, and the file a capture was just written to.
    virtual void setLastCapture(std::shared_ptr<CaptureResult> result) = 0;
    virtual void setLastCaptureFile(const QUrl &file) = 0;
    // Pins the last capture; the alert when there is none or no pins in this build.
    virtual void pinLastCapture() = 0;

    // The auxiliary windows; each does nothing when its subsystem is not part of the build.
    virtual void openTranslate(const QString &text) = 0;
    virtual void openVideoEditor(const QString &movieFile) = 0;
    virtual void openAskClaude(const QImage &image, double scale) = 0;
    // The onboarding's permissions step (screen recording was refused).
    virtual void showPermissionsOnboarding() = 0;

    // The status item shows that a capture is under way.
    virtual void setStatusHighlighted(bool highlighted) = 0;
};

} // namespace quillo
