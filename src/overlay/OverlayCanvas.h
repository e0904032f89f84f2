// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "overlay/OverlayModel.h"
#include "overlay/OverlayMotion.h"
#include "platform/WindowHandle.h"
#include "ui/LoupeLayer.h"

#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace quillo {

// What one display's overlay draws over its still: the dim with the selection (or the highlighted and
// picked windows) cut out, the selection's outline, handles and size label, the crosshair, the loupe, the
// window highlight and the numbered marks of picked windows. It is given whole scenes and repaints only what
// changed between them; the loupe, the handles and the highlight move towards their place on its clock. The
// still is converted once, when it arrives. It takes no input: the selection overlay's view composes its
// scenes from the session, and another overlay (a recording area) can give its own.
//
// Points of the canvas: origin at the display's top-left corner, y down.
class OverlayCanvas : public QWidget
{
    Q_OBJECT
public:
    struct Mark
    {
        QRectF rect;
        double radius = 0;
        int number = 0;
        WindowHandle window;
        bool operator==(const Mark &) const = default;
    };
    // Everything drawn; two equal scenes paint the same pixels.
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
    // The window a scene's highlight belongs to, and whether it jumps there instead of springing.
    struct HighlightFollow
    {
        std::optional<WindowHandle> window;
        bool snap = false;
    };

    // translucent: the window shows the live screen through the dim; otherwise the still is the backdrop.
    OverlayCanvas(const DisplayInfo &display, bool translucent, QWidget *parent = nullptr);
    ~OverlayCanvas() override;

    const DisplayInfo &display() const { return m_display; }
    // The still of the display arrived: the opaque backdrop and the loupe's pixels.
    void setStill(const QImage &still);
    // Draws scene from now on, repainting what differs from the last one and what moved.
    void showScene(Scene scene, const HighlightFollow &follow);

    // What is drawn now, for checks.
    const LoupeLayer &loupe() const { return m_loupe; }
    std::optional<QPointF> loupeOrigin() const { return m_scene.loupe; }
    bool crosshairShown() const { return m_scene.crosshair.has_value(); }
    std::optional<QRectF> labelRect() const { return m_scene.label; }
    QString labelText() const { return m_scene.labelText; }
    bool handlesShown() const { return m_scene.handles; }
    std::optional<QRectF> highlightRect() const { return m_scene.highlight; }
    // The area repainted by the last scene (empty when nothing changed).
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

    // The size label's font, for measuring its plate.
    static QFont labelFont();

protected:
    // Once true, no further frames are drawn.
    virtual bool isFinished() const { return false; }
    QSizeF viewSize() const { return m_display.frame.size(); }

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    DisplayInfo m_display;
    bool m_translucent;
    QImage m_plain; // the still, in a format that is copied to the screen as it is
    LoupeLayer m_loupe;

private:
    // Where the moving pieces stand at the clock's now; returns the area they leave and enter.
    struct Drawn
    {
        std::optional<QPointF> loupe;
        std::array<double, OverlayMotion::handleCount> handleScales{1, 1, 1, 1, 1, 1, 1, 1};
        std::optional<WindowHighlightMotion::Frame> highlight;
        double time = 0;
    };
    QRegion advance();
    void followWindows(const Scene &scene, const HighlightFollow &follow, double now);
    QRegion advanceWindows(double now);
    static QRegion highlightMoved(const WindowHighlightMotion::Shape &from,
                                  const WindowHighlightMotion::Shape &to);
    double now() const { return m_clock(); }

    QRegion regionOf(const Scene &scene) const;
    // The highlighted and picked windows, merged, in window mode.
    QPainterPath holes(const Scene &scene) const;
    void paintRect(QPainter &painter, const QRect &rect);
    void paintBackdrop(QPainter &painter, const QRect &rect, const Scene &scene);
    void paintSelection(QPainter &painter, const Scene &scene) const;
    void paintWindows(QPainter &painter, const Scene &scene) const;
    void paintLabel(QPainter &painter, const Scene &scene) const;

    Scene m_scene;
    QRegion m_lastDirty;
    std::function<double()> m_clock;
    OverlayMotion m_motion;
    Drawn m_drawn;
    QTimer m_frames;
};

} // namespace quillo
