// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowHandle.h"

namespace quillo {

class OverlayView;

// The overlay of one display as its session drives it: a borderless window above everything holding the
// view that draws the dim, the selection, the window highlight, the loupe and the bars, and that turns
// pointer and keyboard input into the session's operations. The session creates one per display, in
// catalogue order, and destroys them all when it finishes. Main thread only.
class OverlaySurface
{
public:
    virtual ~OverlaySurface() = default;

    // Shown above everything, still fully transparent, without taking the focus yet.
    virtual void orderFront() = 0;
    // Takes the keyboard (and the pointer grab while the session is open).
    virtual void makeKey() = 0;
    // Readies the view once every surface exists: pointer tracking, touch-input reset, pointer position,
    // the hint strip unless the session is all-in-one, the crosshair cursor and a first refresh.
    virtual void prepare() = 0;
    virtual void fadeIn() = 0;
    // The model or the window list changed.
    virtual void refresh() = 0;
    // The still of this surface's display arrived (frozen backdrop, loupe pixels).
    virtual void stillChanged() = 0;
    // The mode changed: drops handles, highlight and pending picks, then redraws the picked windows, the
    // highlight, the window bar and the hint.
    virtual void resetForModeChange() = 0;
    // The number of picked windows changed: the hint strip is built anew, keeping its hidden state.
    virtual void rebuildHint() = 0;
    // A window's corner radius was measured; the highlight follows it when that window is hovered.
    virtual void cornerRadiusMeasured(WindowHandle window) = 0;
    // Ordered out with its bars, before the session reports its outcome.
    virtual void close() = 0;
    // The view that draws this display and takes its input; none for a surface that draws nothing.
    virtual OverlayView *view() const { return nullptr; }
};

} // namespace quillo
