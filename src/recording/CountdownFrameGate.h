// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/HostClock.h"
#include "platform/FrameStream.h"

#include <mutex>
#include <optional>

namespace quillo {

// Keeps the countdown's disc out of the movie. A stream opened before the countdown (the desktop asked
// first) delivers, at the start, the buffer it took while the disc was up, stamped as new; and the desktop
// shows the disc's panel gone only a frame or more after it was closed. So frames stamped before
// clearFrom (the start, plus the time the desktop takes to repaint) are held back, only the newest kept;
// the first frame after that goes through and the held one is dropped. A still screen sends nothing more:
// release() then lets the newest held frame through. A buffer taken before the start may show the disc, and
// the disc's closing is a change the desktop sends a frame for, most of a second late when loaded: such a
// buffer waits lateFrameWait for it before it stands for a still screen. Frames arrive on the capture
// thread, release() is called from the interface's thread.
class CountdownFrameGate
{
public:
    // How long the desktop may still show a closed panel.
    static constexpr HostTime repaintTime = std::chrono::milliseconds(100);
    // How long past clearFrom a buffer taken before the start waits for the frame the disc's closing makes.
    static constexpr HostTime lateFrameWait = std::chrono::seconds(2);

    // Without a countdown (clearFrom none) every frame goes through.
    explicit CountdownFrameGate(std::optional<HostTime> clearFrom) : m_clearFrom(clearFrom) {}

    // The frame to write now, if any.
    std::optional<StreamFrame> pass(StreamFrame frame);
    // The frame held back, once now is past clearFrom (lateFrameWait past it for a buffer taken before the
    // start) and no later frame came; nothing otherwise.
    std::optional<StreamFrame> release(HostTime now);

private:
    std::mutex m_mutex;
    std::optional<HostTime> m_clearFrom; // none: open
    std::optional<StreamFrame> m_held;
};

} // namespace quillo
