// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Popover.h"

#include "platform/WindowSystem.h"
#include "ui/HUDBackground.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

namespace quillo {

Popover::Popover(QWidget *content, const WindowSystem &windows, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_translucent(windows.compositorActive()),
      // Without a compositor a shadow would be drawn on black: the window is the panel alone.
      m_background(new HUDBackground(radius, m_translucent, 0, this)), m_content(content)
{
    // Chosen before the native window exists.
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_background);
    auto *inner = new QVBoxLayout(m_background);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(content);
}

QRect Popover::panelRect() const
{
    return m_background->shape().translated(m_background->pos());
}

void Popover::showBelow(QWidget *anchor)
{
    adjustSize();
    const QRect panel = panelRect();
    const QPoint anchorBottom = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    QPoint topLeft(anchorBottom.x() - panel.center().x(), anchorBottom.y() + gap - panel.top());
    if (QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        const int minX = area.left() - panel.left();
        const int maxX = area.right() + 1 - (panel.left() + panel.width());
        topLeft.setX(std::clamp(topLeft.x(), minX, std::max(minX, maxX)));
    }
    m_anchor = anchor;
    move(topLeft);
    show();
    m_content->setFocus(Qt::PopupFocusReason);
}

void Popover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyShape();
}

void Popover::applyShape()
{
    if (m_translucent)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(panelRect()), radius, radius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void Popover::keyPressEvent(QKeyEvent *event)
{
    // Closed, not hidden: an opener that toggles on its popover being open must see it gone.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::mousePressEvent(QMouseEvent *event)
{
    if (panelRect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window keeps room for the shadow, which lies over the opener and its neighbours: a press there
    // is a press outside. On the opener it only closes (as a second press on it should); elsewhere it
    // goes on to the control under it.
    const QPointF global = event->globalPosition();
    close();
    if (m_anchor && m_anchor->rect().contains(m_anchor->mapFromGlobal(global).toPoint()))
        return;
    QWidget *under = QApplication::widgetAt(global.toPoint());
    if (!under || under->window() == this)
        return;
    // The whole click: the button's own release never reaches it, the window system gives it to the popover
    // that took the press (with a compositor the shadow room is part of the popover's window), now closed.
    const QPointer<QWidget> target(under);
    QMouseEvent press(QEvent::MouseButtonPress, under->mapFromGlobal(global), global, event->button(),
                      event->buttons(), event->modifiers());
    QApplication::sendEvent(under, &press);
    if (!target)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global, event->button(),
                        event->buttons() & ~event->button(), event->modifiers());
    QApplication::sendEvent(target, &release);
}

} // namespace quillo
