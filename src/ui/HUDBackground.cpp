// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HUDBackground.h"

#include "ui/HUDWindow.h"
#include "ui/Popover.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace quillo {

namespace {
constexpr qreal glassOpacity = 0.88;
}

HUDBackground::HUDBackground(qreal radius, bool shadow, int margin, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_shadow(shadow), m_margin(margin)
{
    updateMargins();
}

void HUDBackground::updateMargins()
{
    QMargins room(m_margin, m_margin, m_margin, m_margin);
    if (m_shadow && !m_shadowOnParent) {
        const QMargins shadow = Theme::hudShadowMargins();
        room = QMargins(std::max(room.left(), shadow.left()), std::max(room.top(), shadow.top()),
                        std::max(room.right(), shadow.right()), std::max(room.bottom(), shadow.bottom()));
    }
    setContentsMargins(room);
}

QRect HUDBackground::shape() const
{
    return contentsRect();
}

void HUDBackground::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    update();
    updateWindowShape();
    updateParentShadow();
}

void HUDBackground::setShadow(bool shadow)
{
    if (m_shadow == shadow)
        return;
    m_shadow = shadow;
    updateMargins();
    update();
    updateParentShadow();
}

void HUDBackground::setShadowOnParent(bool onParent)
{
    if (m_shadowOnParent == onParent)
        return;
    m_shadowOnParent = onParent;
    watchParent(onParent);
    updateMargins();
    updateParentShadow();
}

void HUDBackground::watchParent(bool watch)
{
    if (QWidget *parent = parentWidget()) {
        if (watch)
            parent->installEventFilter(this);
        else
            parent->removeEventFilter(this);
    }
}

void HUDBackground::updateParentShadow()
{
    if (QWidget *parent = parentWidget())
        parent->update(geometry().marginsAdded(Theme::hudShadowMargins()));
}

void HUDBackground::parentShadowLeft(const QRect &old)
{
    // Only the shadow's old and new places change; the parent draws the shadows there again.
    if (!m_shadowOnParent || !parentWidget())
        return;
    parentWidget()->update(old.marginsAdded(Theme::hudShadowMargins()));
    updateParentShadow();
}

bool HUDBackground::event(QEvent *event)
{
    // A layout adopts its widgets after they are made.
    if (m_shadowOnParent && event->type() == QEvent::ParentAboutToChange)
        watchParent(false);
    const bool handled = QWidget::event(event);
    if (m_shadowOnParent && event->type() == QEvent::ParentChange)
        watchParent(true);
    return handled;
}

bool HUDBackground::eventFilter(QObject *watched, QEvent *event)
{
    // The parent's paint event is dispatched before its children paint, so every shadow lies under every
    // background.
    if (event->type() == QEvent::Paint && watched == parentWidget() && m_shadow &&
        isVisibleTo(parentWidget()) && isGlass()) {
        QPainter painter(parentWidget());
        painter.setRenderHint(QPainter::Antialiasing);
        paintStackedShadows(painter, QRectF(geometry()), m_radius, Theme::hudShadowLayers(Theme::scheme()));
    }
    return QWidget::eventFilter(watched, event);
}

bool HUDBackground::isGlass() const
{
    if (const auto *popover = qobject_cast<const Popover *>(window()))
        return popover->isTranslucent();
    const auto *hud = qobject_cast<const HUDWindow *>(window());
    return !hud || hud->isTranslucent();
}

void HUDBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = this->shape();
    const bool glass = isGlass();
    // The scheme is read at paint time, so a switch of light and dark changes the stack in place.
    if (glass && m_shadow && !m_shadowOnParent)
        paintStackedShadows(painter, shape, m_radius, Theme::hudShadowLayers(Theme::scheme()));
    QColor material = Theme::panel();
    if (glass)
        material.setAlphaF(glassOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(material);
    painter.drawRoundedRect(shape, m_radius, m_radius);
    QPen stroke(Theme::separator(), 1);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5, m_radius - 0.5);
}

void HUDBackground::updateWindowShape()
{
    // One of several backgrounds: the panel's content gives the shape of them all.
    if (m_shadowOnParent)
        return;
    if (auto *hud = qobject_cast<HUDWindow *>(window()); hud && !hud->isTranslucent())
        hud->setOpaqueShape(shape().translated(mapTo(hud, QPoint(0, 0))), m_radius);
}

void HUDBackground::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWindowShape();
    parentShadowLeft(QRect(pos(), event->oldSize()));
}

void HUDBackground::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    updateWindowShape();
    parentShadowLeft(QRect(event->oldPos(), size()));
}

void HUDBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateWindowShape();
}

} // namespace quillo
