// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "overlay/OverlaySurface.h"
#include "platform/PlatformCapabilities.h"

#include <QList>

#include <memory>

namespace quillo {

class WindowSystem;
class OverlayWindowPool;
class OverlaySession;
class Preferences;
class ScreenGrabBackend;
class TouchInput;

// Makes the overlay window of one display for a session (OverlaySession::Environment::makeSurface).
// touch tells touch presses from clicks; grabber marks the windows excluded from captures; windowSystem
// places the windows, takes their input and says whether a compositor runs (none: the still is the
// backdrop). Every reference must outlive the sessions. Copies share one pool of windows kept ready between
// sessions.
class OverlaySurfaceFactory
{
public:
    OverlaySurfaceFactory(Preferences &prefs, TouchInput &touch, ScreenGrabBackend *grabber,
                          WindowSystem &windowSystem, PlatformCapabilities capabilities);

    std::unique_ptr<OverlaySurface> operator()(const DisplayInfo &display, OverlaySession &session) const;
    // Readies a window for each display as the next session (freezing or not) will want it.
    void prepare(const QList<DisplayInfo> &displays, bool freeze) const;
    const OverlayWindowPool &pool() const { return *m_pool; }

    // Live screen through a translucent window only with a compositor and a session that does not freeze.
    static bool translucentFor(bool compositor, bool freeze);

private:
    bool translucent(bool freeze) const;

    std::shared_ptr<OverlayWindowPool> m_pool;
    const WindowSystem *m_windowSystem;
    PlatformCapabilities m_capabilities;
};

} // namespace quillo
