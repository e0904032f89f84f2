// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturableWindow.h"
#include "capture/DisplayInfo.h"
#include "overlay/AppChip.h"
#include "overlay/HintStrip.h"
#include "overlay/OverlayActionBar.h"
#include "overlay/OverlayIntent.h"
#include "overlay/OverlayModel.h"
#include "overlay/OverlayMotion.h"
#include "overlay/SelectionDrag.h"
#include "ui/LoupeLayer.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace quillo {

class OverlaySession;
class Preferences;
class TouchInput;

// What one display's overlay shows over its still: the dim with the selection (or the highlighted and
// picked windows) cut out, the selection's outline, handles and size label, the crosshair and the loupe
// beside the pointer, the window highlight and the numbered marks of picked windows, and the hint strip,
// action bars and app chip as child widgets. It turns pointer and keyboard input into the session's
// operations. Only what changed is repainted; the still is converted once, when it arrives.
//
// Points of the view: origin at the display's top-left corner, y down (the session's selection space).
class OverlayView : public QWidget
{
    Q_OBJECT
public:
    // translucent: the window shows the live screen through the dim (a compositor runs and the session
    // does not freeze); otherwise the still is the backdrop. touch must outlive the view.
    OverlayView(const DisplayInfo &display, OverlaySession &session, Preferences &prefs, TouchInput &touch,
                bool translucent, QWidget *parent = nullptr);
    ~OverlayView() override;

    const DisplayInfo &display() const { return m_display; }

    void prepare();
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

    // What is drawn now, for the window's routing and for checks.
    QPointF mouse() const { return m_mouse; }
    bool mouseInside() const { return m_mouseInside; }
    bool touchMode() const { return m_touchMode; }
    bool touchSelection() const { return m_touchSelection; }
    HintStrip *hint() const { return m_hint; }
    OverlayActionBar *actionBar() const { return m_actionBar; }
    OverlayActionBar *windowBar() const { return m_windowBar; }
    AppChip *appChip() const { return m_appChip; }
    const LoupeLayer &loupe() const { return m_loupe; }
    std::optional<QPointF> loupeOrigin() const { return m_scene.loupe; }
    bool crosshairShown() const { return m_scene.crosshair.has_value(); }
    std::optional<QRectF> labelRect() const { return m_scene.label; }
    QString labelText() const { return m_scene.labelText; }
    bool handlesShown() const { return m_scene.handles; }
    std::optional<QRectF> highlightRect() const { return m_scene.highlight; }
    // The area repainted by the last refresh (empty when nothing changed).
    QRegion lastDirty() const { return m_lastDirty; }
    // Where the moving pieces are drawn now: the loupe trails its place, the handles pop in.
    std::optional<QPointF> drawnLoupeOrigin() const { return m_drawn.loupe; }
    double drawnHandleScale(int index) const { return m_drawn.handleScales.at(index); }
    // The highlight as drawn now (it springs between windows and fades), and a mark's opacity as it fades in.
    std::optional<WindowHighlightMotion::Frame> drawnHighlight() const { return m_drawn.highlight; }
    double drawnMarkOpacity(WindowHandle window) const;
    bool animating() const { return m_frames.isActive(); }
    // Seconds on a monotonic clock, for the motion (tests drive their own); then the next frame is drawn.
    void setClock(std::function<double()> clock);
    void advanceFrame();

    // Every overlay view alive, across all displays.
    static QList<OverlayView *> views();
    static OverlayView *viewAt(QPointF global);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Mark
    {
        QRectF rect;
        double radius = 0;
        int number = 0;
        WindowHandle window;
        bool operator==(const Mark &) const = default;
    };
    // Everything a refresh decides; two equal scenes paint the same pixels.
    struct Scene
    {
        OverlayModel::Mode mode = OverlayModel::Mode::area;
        std::optional<QRectF> selection; // on this display, area mode
        bool outline = false;
        bool handles = false;
        double handleSide = 10;
        std::optional<QPointF> crosshair;
        double lineWidth = 1;
        std::optional<QPointF> loupe;
        QString loupePlate;
        std::optional<QRectF> label;
        QString labelText;
        std::optional<QRectF> highlight;
        double highlightRadius = 0;
        bool confirm = false;
        QList<Mark> marks;
        bool operator==(const Scene &) const = default;
    };

    // Where the moving pieces stand at the clock's now; returns the area they leave and enter.
    struct Drawn
    {
        std::optional<QPointF> loupe;
        std::array<double, OverlayMotion::handleCount> handleScales{1, 1, 1, 1, 1, 1, 1, 1};
        std::optional<WindowHighlightMotion::Frame> highlight;
        double time = 0;
    };
    QRegion advance();
    void followWindows(const Scene &scene, double now);
    QRegion advanceWindows(double now);
    static QRegion highlightMoved(const WindowHighlightMotion::Shape &from,
                                  const WindowHighlightMotion::Shape &to);
    double now() const { return m_clock(); }

    Scene compose();
    QRegion regionOf(const Scene &scene) const;
    // The highlighted and picked windows, merged, in window mode.
    QPainterPath holes(const Scene &scene) const;
    void paintRect(QPainter &painter, const QRect &rect);
    void paintBackdrop(QPainter &painter, const QRect &rect, const Scene &scene);
    void paintSelection(QPainter &painter, const Scene &scene) const;
    void paintWindows(QPainter &painter, const Scene &scene) const;
    void paintLabel(QPainter &painter, const Scene &scene) const;

    bool crosshairWanted(const std::optional<QRectF> &selHere) const;
    bool loupeWanted(const std::optional<QRectF> &selHere) const;
    std::optional<QRectF> selectionHere() const;
    QRectF localRect(const CapturableWindow &window) const;
    QSizeF viewSize() const { return m_display.frame.size(); }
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
    static void dispose(QWidget *piece);
    void setTouchMode(bool on);
    void updateCursor();
    void applyDrag(Qt::KeyboardModifiers modifiers);
    void finishWithWindow(const CapturableWindow &window, bool altHeld);
    void capturePick(std::optional<OverlayIntent> intent);
    // The bar's buttons: act with no intent (the session's default) or the button's.
    void wireBar(OverlayActionBar *bar, const std::function<void(std::optional<OverlayIntent>)> &act);
    std::function<bool(OverlayIntent)> intentAvailable() const;
    bool isFinished() const;
    double safeTop() const { return 0; }

    DisplayInfo m_display;
    OverlaySession &m_session;
    Preferences &m_prefs;
    TouchInput &m_touch;
    bool m_translucent;
    QImage m_plain; // the still, in a format that is copied to the screen as it is
    LoupeLayer m_loupe;
    Scene m_scene;
    QRegion m_lastDirty;
    std::function<double()> m_clock;
    OverlayMotion m_motion;
    Drawn m_drawn;
    QTimer m_frames;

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
