// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturableWindow.h"
#include "capture/CaptureFailure.h"
#include "capture/CombinedScreensCapture.h"
#include "capture/DisplayInfo.h"
#include "core/CaptureResult.h"
#include "core/StoredArea.h"
#include "overlay/OverlayIntent.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

struct CaptureCollaborators;

// The captures themselves, once it is known what to take: an area, one window, several picked windows, one
// display, every display, a picked display, the remembered area, or what a self-timer ends on. Each plays the
// shutter sound, takes the image, flashes over it, wraps it in a CaptureResult and hands it on: results of
// a selection by their intent, all others to the pipeline. Failures are announced for the coordinator's
// report. Several tasks may run at once; none keeps state besides the countdown. Main thread only.
class CaptureTasks : public QObject
{
    Q_OBJECT

public:
    using ResultRef = std::shared_ptr<CaptureResult>;

    // collaborators must outlive the tasks.
    explicit CaptureTasks(const CaptureCollaborators &collaborators, QObject *parent = nullptr);

    // By the fullscreen-mode setting when there are several displays; display is the one under the pointer
    // (or the one chosen in the all-in-one bar).
    void captureFullscreen(const DisplayInfo &display);
    // The countdown over display, then the rectangle (or the whole display).
    void startTimer(const DisplayInfo &display, const std::optional<QRectF> &rect);
    bool isCountingDown() const { return m_countingDown; }
    // Ends a running countdown without a capture.
    void cancelTimer();

    void captureArea(const DisplayInfo &display, const QRectF &rect, const std::optional<QImage> &frozen,
                     OverlayIntent intent, const std::optional<QString> &appName,
                     const std::optional<QString> &windowTitle);
    void captureWindow(const CapturableWindow &window, bool shadow, OverlayIntent intent);
    void captureWindows(const QList<CapturableWindow> &windows, bool shadow, OverlayIntent intent);
    void capturePreviousArea(const DisplayInfo &display, const StoredArea &area);
    void captureDisplay(const DisplayInfo &display);
    void captureEachDisplay(const QList<DisplayInfo> &displays);
    void capturePickedDisplay(const DisplayInfo &display);
    void captureAfterTimer(const DisplayInfo &display, const std::optional<QRectF> &rect);
    void deliver(const ResultRef &result, OverlayIntent intent);

    // A rectangle in points from the display's top-left corner, in global points.
    static QRectF globalRect(const DisplayInfo &display, const QRectF &rect);
    // How long the picker's panels take to leave the screen before its display is captured.
    static constexpr int pickedDisplayDelayMs = 150;

signals:
    void failed(const CaptureFailure &failure);
    // A result copied or opened in the editor instead of going through the pipeline: the last capture now.
    void lastResultTaken(std::shared_ptr<CaptureResult> result);

private:
    struct WindowBatch;
    using Handoff = std::function<void(const ResultRef &)>;
    // Takes the area (the whole display without rect), flashes over it and hands its result on; known: what
    // the caller already knows of the result (its application's name and window title).
    void captureWhole(const DisplayInfo &display, const std::optional<QRectF> &rect, CaptureResult::Kind kind,
                      bool sound, const Handoff &handOff, const std::function<void()> &afterFailure = {},
                      const CaptureResult::Fields &known = {});
    // Wraps the image in its result, hands it on, then flashes over it.
    void handOffAndFlash(const DisplayInfo &display, const QRectF &onScreen, const QImage &image,
                         CaptureResult::Kind kind, CaptureResult::Fields fields, const Handoff &handOff);
    void captureNextDisplay(QList<DisplayInfo> pending);
    void captureNextWindow(const std::shared_ptr<WindowBatch> &batch);
    void finishWindows(const std::shared_ptr<WindowBatch> &batch);
    void runPipeline(const ResultRef &result);
    void playShutter() const;
    void flash(const QRectF &rect) const;
    std::optional<QString> frontmostAppName() const;

    const CaptureCollaborators &m_c;
    CombinedScreensCapture m_combined;
    bool m_countingDown = false;
};

} // namespace quillo
