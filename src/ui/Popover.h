// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace quillo {

class HUDBackground;

// A transient panel attached below a control, on the HUD background: a click outside or Escape dismisses
// it. It owns its content; the opener keeps the popover and shows it again when asked.
class Popover : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal radius = 12;
    // The gap between the control and the panel's edge.
    static constexpr int gap = 6;

    explicit Popover(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // Shows the panel centred below anchor, kept on anchor's screen.
    void showBelow(QWidget *anchor);
    // Where the panel's visible shape lies relative to the popover's own origin.
    QRect panelRect() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    HUDBackground *m_background;
    QWidget *m_content;
    QPointer<QWidget> m_anchor;
};

} // namespace quillo
