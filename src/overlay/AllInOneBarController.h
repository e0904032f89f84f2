// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "overlay/AllInOneState.h"
#include "ui/HUDWindow.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace quillo {

class WindowSystem;

// Owns the all-in-one bar's panel: shows it near the bottom of a display, one level above the overlay, for
// one session, and keeps its state in step with that session's model until dismissed. Made once, with the
// coordinator; every all-in-one session reuses it. Main thread only.
class AllInOneBarController : public QObject
{
    Q_OBJECT

public:
    // Bottom of the bar's padding above the display's bottom edge, in points (the capsules are 20 higher).
    static constexpr int bottomOffset = 24;
    static constexpr int riseDistance = 8;

    // windowSystem places the bar and must outlive the controller.
    AllInOneBarController(OverlayPreferences &prefs, WindowSystem &windowSystem, QObject *parent = nullptr);
    ~AllInOneBarController() override;

    // Only while hidden. No tool is armed; mode, size, lock and preset come from the session's model.
    void show(const DisplayInfo &display, OverlaySession &session, std::function<void(CaptureMode)> onMode,
              std::function<void(OverlayIntent)> onTool);
    // Fades the panel out; nothing while hidden.
    void dismiss();

    AllInOneState &state() { return m_state; }
    HUDWindow *panel() const { return m_panel; }
    // Where the panel for a view of that size ends up on a display (global points): the bar centred
    // and bottomOffset above the display's bottom, with the view's shadow room around it.
    static QRect panelFrame(const DisplayInfo &display, const QSize &size);

private:
    WindowSystem &m_windowSystem;
    AllInOneState m_state;
    QPointer<OverlaySession> m_session;
    QPointer<HUDWindow> m_panel;
};

} // namespace quillo
