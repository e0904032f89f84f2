// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "overlay/OverlaySurface.h"

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

namespace quillo {

class OverlaySession;
class OverlayWindow;
class Preferences;
class ScreenGrabBackend;
class TouchInput;
class WindowSystem;

// The resident agent's overlay windows, kept between sessions: a fresh full-screen window costs its native
// window and a display-sized paint buffer in new memory, far more than one frame. A session leases one
// window per display; when it lets go the window goes back here, hidden, with its view dropped. A change of
// the screens drops every kept window. Main thread only.
class OverlayWindowPool : public QObject
{
    Q_OBJECT
public:
    // grabber marks the windows left out of captures (may be null); windowSystem places them and takes
    // their input. All must outlive the pool.
    OverlayWindowPool(Preferences &prefs, TouchInput &touch, ScreenGrabBackend *grabber,
                      WindowSystem &windowSystem);
    ~OverlayWindowPool() override;

    // The kept window for the display when there is one, else a new one; attached to session either way.
    std::unique_ptr<OverlaySurface> lease(const DisplayInfo &display, OverlaySession &session,
                                          bool translucent);
    // Makes a warmed-up window ready for each display that has none.
    void prepare(const QList<DisplayInfo> &displays, bool translucent);
    int readyCount() const { return int(m_ready.size()); }

    // A leased window comes back (or is destroyed when the pool has one for that display already).
    void giveBack(std::unique_ptr<OverlayWindow> window);

private:
    std::unique_ptr<OverlayWindow> take(const DisplayInfo &display, bool translucent);
    bool holds(const DisplayInfo &display, bool translucent) const;

    Preferences &m_prefs;
    TouchInput &m_touch;
    ScreenGrabBackend *m_grabber;
    WindowSystem &m_windowSystem;
    std::vector<std::unique_ptr<OverlayWindow>> m_ready;
};

} // namespace quillo
