// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KitButton.h"

#include "ui/KitStyle.h"
#include "ui/Motion.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPointer>

namespace quillo {

const Spring KitButton::hoverSpring{0.16, 0.85, 0};
const Spring KitButton::pressSpring{0.28, 0.86, 0};

KitButton::KitButton(QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

bool KitButton::event(QEvent *event)
{
    const bool handled = QAbstractButton::event(event);
    // Still inside the paint event, after the control's own painting: the ring lies on top.
    if (event->type() == QEvent::Paint && KitStyle::showsFocusRing(this)) {
        QPainter painter(this);
        paintFocusRing(painter);
    }
    return handled;
}

void KitButton::paintFocusRing(QPainter &painter) const
{
    KitStyle::paintFocusRing(painter, QRectF(rect()), focusRingRadius());
}

void KitButton::setHoverProgress(qreal progress)
{
    m_hoverProgress = progress;
    update();
}

void KitButton::setPressProgress(qreal progress)
{
    m_pressProgress = progress;
    update();
}

void KitButton::showState(bool hovered, bool pressed)
{
    m_hovered = hovered;
    setDown(pressed);
    m_wasDown = pressed;
    setHoverProgress(hovered ? 1 : 0);
    setPressProgress(pressed ? 1 : 0);
}

void KitButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    Motion::animateView(this, "hoverProgress", hovered ? 1.0 : 0.0, hoverSpring);
}

// isDown() changes inside QAbstractButton's own handlers, also when the pointer leaves while held. Those
// handlers emit the button's signals, and a window closed by them may take the button with it (it should go
// through disposeLater; a control of the kit still never touches itself once gone).
void KitButton::followDown()
{
    if (isDown() == m_wasDown)
        return;
    m_wasDown = isDown();
    Motion::animateView(this, "pressProgress", m_wasDown ? 1.0 : 0.0, pressSpring);
}

void KitButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void KitButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void KitButton::mousePressEvent(QMouseEvent *event)
{
    const QPointer<KitButton> alive(this);
    QAbstractButton::mousePressEvent(event);
    if (alive)
        followDown();
}

void KitButton::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<KitButton> alive(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (alive)
        followDown();
}

void KitButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPointer<KitButton> alive(this);
    QAbstractButton::mouseMoveEvent(event);
    if (alive)
        followDown();
}

} // namespace quillo
