// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturableWindow.h"
#include "capture/DisplayInfo.h"
#include "overlay/AppChip.h"
#include "overlay/HintStrip.h"
#include "overlay/OverlayActionBar.h"
#include "overlay/OverlayCanvas.h"
#include "overlay/OverlayIntent.h"
#include "overlay/SelectionDrag.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace quillo {

class OverlaySession;
class Preferences;
class TouchInput;

// One display's overlay in a selection session: it turns pointer and keyboard input into the session's
// operations, composes from the session what its canvas draws (the selection, the crosshair and loupe beside
// the pointer, the highlighted and picked windows) and holds the hint strip, action bars and app chip as
// child widgets.
//
// Points of the view: origin at the display's top-left corner, y down (the session's selection space).
class OverlayView : public OverlayCanvas
{
    Q_OBJECT
public:
    // translucent: the window shows the live screen through the dim (a compositor runs and the session
    // does not freeze); otherwise the still is the backdrop. touch must outlive the view.
    OverlayView(const DisplayInfo &display, OverlaySession &session, Preferences &prefs, TouchInput &touch,
                bool translucent, QWidget *parent = nullptr);
    ~OverlayView() override;

    // pointer: where the pointer is (global points), if the window system tells.
    void prepare(std::optional<QPointF> pointer);
    void stillChanged();
    void refresh();
    void resetForModeChange();
    void rebuildHint();
    void resetHint();
    void claimHint();
    void cornerRadiusMeasured(WindowHandle window);
    // Drops the bars, the chip and the hint (the session finished).
    void teardown();

    // Input in global points, as the window's handlers route it to the display under the pointer.
    void pointerMoved(QPointF global, double timestamp);
    void pressed(QPointF global, Qt::KeyboardModifiers modifiers, double timestamp, int clickCount);
    void dragged(QPointF global, Qt::KeyboardModifiers modifiers);
    void released(QPointF global, Qt::KeyboardModifiers modifiers, int clickCount);
    void modifiersChanged(Qt::KeyboardModifiers held);
    // False when the key is not the overlay's (it goes on to the default handling).
    bool keyPressed(int key, const QString &text, Qt::KeyboardModifiers modifiers);

    // Where the pointer is for this display, and the pieces shown, for the window's routing and for checks.
    QPointF mouse() const { return m_mouse; }
    bool mouseInside() const { return m_mouseInside; }
    bool touchMode() const { return m_touchMode; }
    bool touchSelection() const { return m_touchSelection; }
    HintStrip *hint() const { return m_hint; }
    OverlayActionBar *actionBar() const { return m_actionBar; }
    OverlayActionBar *windowBar() const { return m_windowBar; }
    AppChip *appChip() const { return m_appChip; }

protected:
    bool isFinished() const override;
    void wheelEvent(QWheelEvent *event) override;

private:
    Scene compose();

    bool crosshairWanted(const std::optional<QRectF> &selHere) const;
    bool loupeWanted(const std::optional<QRectF> &selHere) const;
    std::optional<QRectF> selectionHere() const;
    QRectF localRect(const CapturableWindow &window) const;
    QPointF alignedPoint(QPointF global) const;
    void updateActionBar(const std::optional<QRectF> &rect);
    void updateWindowHighlight(Scene &scene);
    void updatePickedMarks(Scene &scene);
    void updateWindowBar(Scene &scene);
    void updateHintVisibility();
    void showAppChip(const CapturableWindow &window, const QRectF &local);
    void hideAppChip();
    void installHint();
    void removeHint();
    void setTouchMode(bool on);
    void updateCursor();
    void applyDrag(Qt::KeyboardModifiers modifiers);
    void finishWithWindow(const CapturableWindow &window, bool altHeld);
    void capturePick(std::optional<OverlayIntent> intent);
    // The bar's buttons: act with no intent (the session's default) or the button's.
    void wireBar(OverlayActionBar *bar, const std::function<void(std::optional<OverlayIntent>)> &act);
    double safeTop() const { return 0; }

    OverlaySession &m_session;
    Preferences &m_prefs;
    TouchInput &m_touch;

    QPointer<OverlayActionBar> m_actionBar;
    QPointer<OverlayActionBar> m_windowBar;
    QPointer<HintStrip> m_hint;
    QPointer<AppChip> m_appChip;
    Qt::KeyboardModifiers m_held;
    std::optional<SelectionDrag> m_drag;
    QPointF m_mouse;
    bool m_mouseInside = false;
    std::optional<double> m_shiftRatio;
    std::optional<WindowHandle> m_lastHighlightID;
    bool m_touchMode = false;
    std::optional<CapturableWindow> m_pick;
    bool m_confirmPick = false;
    bool m_fingerDown = false;
    bool m_touchSelection = false;
    bool m_snapHighlight = false;
};

} // namespace quillo
