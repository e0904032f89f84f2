// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "overlay/OverlaySurface.h"
#include "platform/WindowSystem.h"

#include <QPointer>
#include <QWidget>

namespace quillo {

class OverlaySession;
class OverlayView;
class Preferences;
class ScreenGrabBackend;
class TouchInput;

// The borderless window that covers one display above everything while a selection is open. It is left
// out of captures, takes the keyboard and the pointer through the window system (so that keys and Alt+drag
// reach the overlay and not the window manager) and routes pointer events to the view of the display under
// the pointer, which its session knows. When another program keeps either from it, the session ends: a
// window covering the display that takes no input would leave the user stuck behind it.
// Without a compositor, or when the session freezes the screen, it is opaque with the still as backdrop
// and is shown only once that still is there (or after a short wait when it does not come).
//
// A window serves one session at a time and may serve many in turn (OverlayWindowPool): attach gives it
// a fresh view for a session, detach drops that view once the session has closed it.
class OverlayWindow : public QWidget, public OverlaySurface
{
    Q_OBJECT
public:
    // windowSystem places the window and takes input for it; it must outlive the window.
    OverlayWindow(const DisplayInfo &display, Preferences &prefs, TouchInput &touch, bool translucent,
                  ScreenGrabBackend *grabber, WindowSystem &windowSystem);
    ~OverlayWindow() override;

    void attach(OverlaySession &session);
    void detach();
    bool isAttached() const { return m_session; }
    // Maps the window off screen and paints it whole once, so that the first frame of a session pays
    // neither for the window's storage nor for fresh memory. That paint draws one grab of the display,
    // so that the first session's still lands in memory both sides have touched already. A closed
    // window goes back there (parks) unless it had taken the focus.
    void warmUp();

    const DisplayInfo &display() const { return m_display; }
    OverlayView *overlayView() const { return m_view; }
    bool isTranslucentOverlay() const { return m_translucent; }
    // Shown, with the keyboard and the pointer held (also the window's inputHeldProperty).
    bool hasGrabs() const { return m_grabbed; }

    void orderFront() override;
    void makeKey() override;
    void prepare() override;
    void fadeIn() override;
    void refresh() override;
    void stillChanged() override;
    void resetForModeChange() override;
    void rebuildHint() override;
    void cornerRadiusMeasured(WindowHandle window) override;
    void close() override;

    // How long an opaque overlay waits for its still before it shows without one.
    static constexpr int stillWaitMs = 250;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void present();
    void dropQueuedRepaints();
    void park();
    void takeGrabs();
    void hideClosed();
    void inputAnswered(WindowSystem::InputGrant grant);
    void setGrabbed(bool held);
    void press(QMouseEvent *event, int clickCount);
    OverlayView *routed(QPointF global) const;
    OverlayView *underPointer() const;
    static Qt::KeyboardModifiers heldAfter(const QKeyEvent *event, bool pressed);

    DisplayInfo m_display;
    OverlaySession *m_session = nullptr;
    Preferences &m_prefs;
    TouchInput &m_touch;
    bool m_translucent;
    ScreenGrabBackend *m_grabber;
    WindowSystem &m_windowSystem;
    OverlayView *m_view = nullptr;
    bool m_wantsKey = false;
    bool m_presented = false;
    bool m_closed = false;
    bool m_grabbed = false;
    bool m_focused = false;
    bool m_routesKeys = false;
    int m_clickCount = 1;
    QPointer<OverlayView> m_pressTarget;
    QImage m_warmStill; // dropped once painted
    bool m_warmed = false;
};

} // namespace quillo
