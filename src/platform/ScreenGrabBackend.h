// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenGrab.h"

#include <QRect>
#include <QtGlobal>

#include <functional>

namespace quillo {

// Reads still images of the screen: rectangles of the desktop and single windows.
// All rectangles are device pixels of the virtual desktop (the X root window's space). A grab may
// complete before the call returns (X11) or later on the main thread (a portal); the completion runs
// exactly once either way.
class ScreenGrabBackend
{
public:
    struct Options
    {
        bool showCursor = false;
        bool hideDesktopIcons = false; // leave out icons that the desktop draws in a window of its own
    };
    using Completion = std::function<void(ScreenGrab)>;

    virtual ~ScreenGrabBackend() = default;

    // Whether the screen may be read now without asking the user. Never prompts.
    virtual bool captureAllowed() const = 0;

    // The desktop as the user sees it inside pixels, minus every window marked excluded. The image is
    // exactly pixels.size(); parts beyond the virtual desktop are black.
    virtual void grabArea(const QRect &pixels, const Options &options, Completion done) = 0;

    // One top-level window alone, as it would look uncovered, with its decorations; format
    // ARGB32_Premultiplied, transparent where the window is. Fails with noWindow for a window that
    // is gone or not shown.
    virtual void grabWindow(quint32 windowId, Completion done) = 0;

    // Marks one of our own windows (selection overlay, HUD panels) so that grabs and window lists
    // leave it out whatever its state. Our other windows (pins, editors) stay capturable.
    virtual void setExcludedFromCapture(quint32 windowId, bool excluded) = 0;
};

} // namespace quillo
