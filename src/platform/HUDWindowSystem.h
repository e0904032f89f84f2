// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QRegion;
class QWindow;

namespace quillo {

// What HUD panels need from the window system beyond Qt's window flags. The composition root
// installs the backend of the running session; without one, panels assume no compositor (the
// opaque rounded look) and rely on Qt's flags alone.
class HUDWindowSystem
{
public:
    virtual ~HUDWindowSystem() = default;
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

    static HUDWindowSystem *installed();
    static void install(HUDWindowSystem *system);
};

} // namespace quillo
