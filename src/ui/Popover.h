// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace quillo {

class HUDBackground;
class WindowSystem;

// A transient panel attached below a control, on the HUD background: a click outside or Escape dismisses
// it. It owns its content; the opener keeps the popover and shows it again when asked. With a compositor it
// is translucent and casts the HUD shadow; without one it is opaque, casts none and is cut to its rounded
// shape, as a HUD panel is.
class Popover : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal radius = 12;
    // The gap between the control and the panel's edge.
    static constexpr int gap = 6;

    // windows tells whether a compositor runs now; the popover does not keep it.
    Popover(QWidget *content, const WindowSystem &windows, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    bool isTranslucent() const { return m_translucent; }
    // Shows the panel centred below anchor, kept on anchor's screen.
    void showBelow(QWidget *anchor);
    // Where the panel's visible shape lies relative to the popover's own origin.
    QRect panelRect() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyShape();

    bool m_translucent;
    HUDBackground *m_background;
    QWidget *m_content;
    QPointer<QWidget> m_anchor;
};

} // namespace quillo
