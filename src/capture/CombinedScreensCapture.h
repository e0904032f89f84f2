// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/Capturer.h"
#include "core/CaptureResult.h"

#include <functional>
#include <memory>

namespace quillo {

// The "All screens in one image" capture: every display captured one after the other, then laid out
// left to right as cards on the blurred desktop picture of the main display, and handed to the
// pipeline as one fullscreen result. The coordinator supplies its collaborators.
class CombinedScreensCapture
{
public:
    struct Collaborators
    {
        std::function<void()> playShutterSound;
        std::function<void(const CaptureFailure &)> captureFailed;
        std::function<void(const QRectF &frame)> flash;                           // over one display
        std::function<std::optional<QImage>(const DisplayInfo &)> desktopPicture; // may give none
        std::function<std::optional<QString>()> frontmostAppName;
        std::function<void(std::shared_ptr<CaptureResult>)> deliver; // the pipeline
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
