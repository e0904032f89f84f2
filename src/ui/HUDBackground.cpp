// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HUDBackground.h"

#include "ui/HUDWindow.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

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
    if (m_shadow) {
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

void HUDBackground::setShadow(bool shadow)
{
    if (m_shadow == shadow)
        return;
    m_shadow = shadow;
    updateMargins();
    update();
}

bool HUDBackground::isGlass() const
{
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
    if (glass && m_shadow)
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
    if (auto *hud = qobject_cast<HUDWindow *>(window()); hud && !hud->isTranslucent())
        hud->setOpaqueShape(shape().translated(mapTo(hud, QPoint(0, 0))), m_radius);
}

void HUDBackground::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWindowShape();
}

void HUDBackground::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    updateWindowShape();
}

void HUDBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateWindowShape();
}

} // namespace quillo
