// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Spring.h"

#include <QAbstractButton>

class QPainter;

namespace quillo {

// The pointer and press behaviour every kit control shares: hover tracking over the whole control,
// and hover and press amounts (0...1) that follow the hover and press springs (the quick spring
// under Reduce Motion), so that fills fade instead of switching. Keyboard focus draws a ring over
// the control's own painting.
class KitButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(qreal hoverProgress READ hoverProgress WRITE setHoverProgress)
    Q_PROPERTY(qreal pressProgress READ pressProgress WRITE setPressProgress)
public:
    static const Spring hoverSpring;
    static const Spring pressSpring;

    explicit KitButton(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    qreal hoverProgress() const { return m_hoverProgress; }
    qreal pressProgress() const { return m_pressProgress; }
    void setHoverProgress(qreal progress);
    void setPressProgress(qreal progress);

    // Shows a state at once, without animation (previews and the gallery).
    void showState(bool hovered, bool pressed);

protected:
    bool event(QEvent *event) override;
    // Draws the focus ring; by default a rounded rectangle of focusRingRadius() inside the control.
    virtual void paintFocusRing(QPainter &painter) const;
    virtual qreal focusRingRadius() const { return 6; }
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);
    void followDown();

    bool m_hovered = false;
    bool m_wasDown = false;
    qreal m_hoverProgress = 0;
    qreal m_pressProgress = 0;
};

} // namespace quillo
