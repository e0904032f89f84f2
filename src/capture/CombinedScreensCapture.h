// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CaptureFailure.h"
#include "capture/Capturer.h"
#include "core/CaptureResult.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace quillo {

class DesktopPictureSource;
class SoundEffects;

// The "All screens in one image" capture: every display captured one after the other, then laid out
// left to right as cards on the blurred desktop picture of the main display, and handed on as one
// fullscreen result, named after the application in front. Main thread only.
class CombinedScreensCapture : public QObject
{
    Q_OBJECT

public:
    // capturer and sounds must outlive this; pictures too, unless null (the cards then lie on a plain
    // colour).
    CombinedScreensCapture(Capturer &capturer, SoundEffects &sounds, const DesktopPictureSource *pictures,
                           QObject *parent = nullptr);

    // displays: at least one, in catalogue order. The shutter sounds at once; the steps after a display
    // capture run when it completes. A run ends in failed, or in displayTaken for each display and then
    // captured. Runs may overlap; one still going when this object is destroyed ends without a word.
    void run(const QList<DisplayInfo> &displays);

    // Left to right by the displays' left edges; equal edges keep the given order.
    static QList<int> leftToRight(const QList<DisplayInfo> &displays);
    // The given display on the primary screen, else the first given display.
    static int mainDisplay(const QList<DisplayInfo> &displays);

signals:
    void failed(const CaptureFailure &failure);
    // Every display of the run is taken: the moment to flash over its frame (global points).
    void displayTaken(const QRectF &frame);
    void captured(std::shared_ptr<CaptureResult> result);

private:
    struct Run;
    void captureNext(const std::shared_ptr<Run> &run);
    void finish(const Run &run);

    Capturer &m_capturer;
    SoundEffects &m_sounds;
    const DesktopPictureSource *m_pictures;
};

} // namespace quillo
