// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "core/PreferenceTypes.h"
#include "overlay/OverlayIntent.h"

#include <QRectF>

#include <functional>
#include <optional>

namespace quillo {

class OverlaySession;

// The small panels around a capture that the coordinator drives: the self-timer countdown, the capture
// flash, the screen picker and the all-in-one bar. Every completion runs on the main thread, at most once.
class CapturePanels
{
public:
    virtual ~CapturePanels() = default;

    // Counts down over the display; done(true) at zero, done(false) when cancelled (Escape or
    // cancelCountdown). One countdown at a time.
    virtual void startCountdown(int seconds, const DisplayInfo &display,
                                std::function<void(bool completed)> done) = 0;
    virtual void cancelCountdown() = 0;
    // A brief white flash over what was just captured, in global points; rectangles of 2 points or less
    // either way show none.
    virtual void flash(const QRectF &rect) = 0;
    // Lets the user click one display; none after Escape (or at once without displays).
    virtual void pickScreen(std::function<void(std::optional<DisplayInfo>)> done) = 0;
    // The all-in-one bar on display over the session's overlay, calling back with the chosen mode or tool.
    virtual void showAllInOneBar(const DisplayInfo &display, OverlaySession &session,
                                 std::function<void(CaptureMode)> modeChosen,
                                 std::function<void(OverlayIntent)> intentChosen) = 0;
    // Hides the bar; nothing when none is shown.
    virtual void dismissAllInOneBar() = 0;
};

} // namespace quillo
