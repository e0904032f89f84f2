// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

#include <optional>

class QRegion;
class QWindow;

namespace quillo {

// What our windows need from the window system beyond Qt's window flags: where they go, which input they
// take, and where the pointer is. The composition root makes the backend of the running session; without
// one, panels assume no compositor (the opaque rounded look) and rely on Qt's flags alone.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;
    // Whether a compositor draws translucent windows right now.
    virtual bool compositorActive() const = 0;
    // Keeps the window on every workspace, out of the taskbar and pager, out of window cycling and out of
    // our own screen captures.
    virtual void makeOmnipresent(QWindow &window) = 0;
    // Keeps the window on every workspace and out of the taskbar and pager, like makeOmnipresent, but it
    // stays in our screen captures (pins do). A system that cannot leaves the window to Qt's flags.
    virtual void keepOnEveryWorkspace(QWindow &window);
    // Clicks, wheels and hover reach the window only inside region (window coordinates in points); the rest
    // of it lets them through to the windows below (a drawn shadow). An empty region restores the whole
    // window. A system that cannot leaves the whole window taking input.
    virtual void setInputRegion(QWindow &window, const QRegion &region);
    // The pointer's global position in points; none where the session does not tell (a Wayland
    // compositor outside our own windows). Callers fall back as PlatformCapabilities::pointerPosition says.
    virtual std::optional<QPointF> pointerPosition() const { return std::nullopt; }

    static WindowSystem *installed();
    static void install(WindowSystem *system);
};

} // namespace quillo
