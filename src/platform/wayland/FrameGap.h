// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWindow;

namespace quillo {

// A moment when none of a window's frames is on its way to the compositor. Qt's Wayland client (6.4) lets
// go of a frame's callback twice when the window is hidden or destroyed while the compositor's answer to
// that callback is being handled on Qt's frame thread, and aborts the program. A window that has just
// painted (a click's highlight, the last step of a fade) is hidden safely once that answer is in: Qt
// delivers a requested update only then, with no callback left to let go of. A compositor that leaves the
// frame unanswered (the window out of sight) is waited for at most capMs.
class FrameGap
{
public:
    FrameGap() = delete;

    // Runs action on the window's thread at such a moment: at once for a window with no native window or
    // not shown. Never if the window is destroyed first.
    static void after(QWindow &window, std::function<void()> action);

    static constexpr int capMs = 100;
};

} // namespace quillo
