// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/CardFlightView.h"

#include "ui/Motion.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace quillo {

CardFlightView::CardFlightView(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardFlightView::setImage(const QImage &image)
{
    m_image = image;
    m_radius = 0;
    update();
}

void CardFlightView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void CardFlightView::animateCorners(double seconds)
{
    auto *animation = new QPropertyAnimation(this, "cornerRadius", this);
    animation->setStartValue(0.0);
    animation->setEndValue(10.0);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(Motion::timingFunction(Motion::Curve::fly));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CardFlightView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(QRectF(rect()).center());
    QPainterPath clip;
    clip.addRoundedRect(target, m_radius, m_radius);
    painter.setClipPath(clip);
    painter.drawImage(target, m_image);
}

} // namespace quillo
