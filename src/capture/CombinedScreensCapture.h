// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/Capturer.h"
#include "core/CaptureResult.h"

#include <functional>
#include <memory>

namespace quillo {

class SoundEffects;

// The "All screens in one image" capture: every display captured one after the other, then laid out
// left to right as cards on the blurred desktop picture of the main display, and handed to the
// pipeline as one fullscreen result, named after the application in front. The coordinator supplies its
// collaborators.
class CombinedScreensCapture
{
public:
    struct Collaborators
    {
        SoundEffects &sounds; // the shutter as the run starts; must outlive the run
        // The desktop picture of a display; none when there is none to read.
        std::function<std::optional<QImage>(const DisplayInfo &)> desktopPicture;
        // How this run ends: a failure, or the flash over each display and then the result.
        std::function<void(const CaptureFailure &)> captureFailed;
        std::function<void(const QRectF &frame)> flash;
        std::function<void(std::shared_ptr<CaptureResult>)> deliver;
    };

    // displays: at least one, in catalogue order. The steps after a display capture run when it
    // completes; the task keeps itself alive until it has delivered or failed.
    static void run(Capturer &capturer, const QList<DisplayInfo> &displays,
                    const Collaborators &collaborators);

    // Left to right by the displays' left edges; equal edges keep the given order.
    static QList<int> leftToRight(const QList<DisplayInfo> &displays);
    // The given display on the primary screen, else the first given display.
    static int mainDisplay(const QList<DisplayInfo> &displays);

private:
    struct Task;
    static void captureNext(const std::shared_ptr<Task> &task);
    static void finish(const std::shared_ptr<Task> &task);
    static void fail(const std::shared_ptr<Task> &task, const CaptureFailure &failure);
};

} // namespace quillo
