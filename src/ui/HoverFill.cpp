// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HoverFill.h"

#include "ui/KitButton.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace quillo {

HoverFill *HoverFill::apply(QWidget *row, qreal radius, bool enabled)
{
    return new HoverFill(row, radius, enabled);
}

HoverFill::HoverFill(QWidget *row, qreal radius, bool enabled)
    : QObject(row), m_row(row), m_radius(radius), m_enabled(enabled)
{
    row->setAttribute(Qt::WA_Hover);
    row->installEventFilter(this);
}

void HoverFill::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    m_row->update();
}

void HoverFill::setProgress(qreal progress)
{
    m_progress = progress;
    m_row->update();
}

void HoverFill::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    Motion::animateView(this, "progress", hovered ? 1.0 : 0.0, KitButton::hoverSpring);
}

bool HoverFill::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_row)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        setHovered(true);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        setHovered(false);
        break;
    case QEvent::Paint:
        // Drawn before the row handles its own paint event, so the fill sits behind its content.
        if (m_enabled && m_progress > 0) {
            QPainter painter(m_row);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(std::clamp(m_progress, 0.0, 1.0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::fill());
            painter.drawRoundedRect(QRectF(m_row->rect()), m_radius, m_radius);
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace quillo
