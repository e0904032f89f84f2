// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/GrantedCheck.h"

#include "ui/CheckmarkShape.h"
#include "ui/Motion.h"
#include "ui/ReduceMotion.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace quillo {

GrantedCheck::GrantedCheck(QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
}

void GrantedCheck::setProgress(qreal progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    update();
}

void GrantedCheck::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_drawn)
        return;
    m_drawn = true;
    auto *animation = new QPropertyAnimation(this, "progress", this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int((ReduceMotion::isOn() ? Motion::reducedAlphaDuration : drawSeconds) * 1000));
    animation->setEasingCurve(Motion::easeOut());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void GrantedCheck::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::success());
    painter.drawEllipse(QRectF(rect()));
    if (m_progress <= 0)
        return;
    QPen pen(Qt::white, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(CheckmarkShape::trimmed(QRectF(rect()).adjusted(7, 7, -7, -7), m_progress));
}

} // namespace quillo
