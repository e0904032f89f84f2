// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <functional>

namespace quillo {

class WindowSystem;

// The floating panel every HUD shares: frameless, above other windows, out of the taskbar, on every
// workspace, never the main window and keyboard focus only when acceptsKey is set. With a
// compositor it is translucent and its content draws its own shadow; without one the window is
// shaped to its rounded background instead. The window system places it and says whether a compositor runs.
class HUDWindow : public QWidget
{
    Q_OBJECT
    // Shadows QWidget's: fades (property animations included) go through the panel, which paints itself with
    // the opacity where the window system cannot set a window's.
    Q_PROPERTY(qreal windowOpacity READ windowOpacity WRITE setWindowOpacity)
public:
    // Stacking levels among HUDs; higher levels stay above lower ones.
    enum Level : int { floating = 3, status = 25, screenSaver = 1000, captureBar = 1001 };

    // activates: false for the usual non-activating panel, true for panels that activate like a
    // normal window (the screen picker). windowSystem must outlive the panel.
    HUDWindow(const QRect &contentRect, int level, WindowSystem &windowSystem, bool activates = false);
    ~HUDWindow() override;

    int level() const { return m_level; }
    bool activates() const { return m_activates; }
    bool acceptsKey() const { return m_acceptsKey; }
    void setAcceptsKey(bool accepts);
    bool canBecomeKey() const { return m_acceptsKey; }
    bool canBecomeMain() const { return false; }
    bool ignoresMouseEvents() const { return m_ignoresMouse; }
    void setIgnoresMouseEvents(bool ignores);
    bool isTranslucent() const { return m_translucent; }
    WindowSystem &windowSystem() const { return m_windowSystem; }

    qreal windowOpacity() const;
    void setWindowOpacity(qreal opacity);

    // Puts content over the whole panel.
    void setContentWidget(QWidget *content);
    QWidget *contentWidget() const { return m_content; }
    // Shows the panel at its level without taking focus from the active window.
    void orderFront();
    // As orderFront, and takes the keyboard focus when the panel accepts keys.
    void makeKeyAndOrderFront();
    // Hides the panel once no frame of it is on its way to the screen (WindowSystem::betweenFrames); an
    // orderFront before then keeps it shown.
    void orderOut();
    // Hides the panel as orderOut does, then deletes it once control is back in the event loop.
    void dispose();

    // Without a compositor: the rounded shape the window is cut to (panel coordinates).
    void setOpaqueShape(const QRect &shape, qreal radius);
    // Cut to nothing (no pixels, no clicks) while it stays shown: a panel that shows and hides often (the
    // keystroke pill) is shown once and then only reshaped, which the window system does far quicker than a
    // first show.
    void setCutAway(bool cut);
    bool isCutAway() const { return m_cutAway; }
    // The visible parts of a panel that holds several backgrounds (panel coordinates), in place of the
    // opaque shape. Without a compositor the window is cut to them; with one, clicks outside them (on a
    // drawn shadow or transparent room) go to the windows below. Empty: the whole panel.
    void setContentShape(const QRegion &shape);

    static QList<HUDWindow *> visiblePanels();
    // Raises the shown panels of a higher level than level over a window of our own just shown at it.
    static void raiseAbove(int level);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyFlags();
    void applyShape();
    void applyInputShape();
    void applyPaintedOpacity();
    void betweenFrames(std::function<void()> action);
    static void restack();

    WindowSystem &m_windowSystem;
    int m_level;
    bool m_activates;
    bool m_acceptsKey = false;
    bool m_ignoresMouse = false;
    bool m_translucent;
    bool m_setsWindowOpacity;
    bool m_waitsForFrames;
    bool m_cutAway = false;
    QRect m_opaqueShape;
    qreal m_opaqueRadius = 0;
    QRegion m_contentShape;
    qreal m_paintedOpacity = 1;
    // Counts orderFront calls: an orderOut still waiting for its moment is void once it moved on.
    quint64 m_orderedFront = 0;
    QPointer<QWidget> m_content;
};

} // namespace quillo
