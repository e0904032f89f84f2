// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgressSpinner.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QTimerEvent>

namespace quillo {

namespace {

constexpr int stepMs = 80;

} // namespace

ProgressSpinner::ProgressSpinner(QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor colour = Theme::textSecondary();
    for (int i = 0; i < spokes; ++i) {
        // The spoke that is `age` steps behind the leading one fades with its age.
        const int age = (m_step - i + spokes) % spokes;
        QColor spoke = colour;
        spoke.setAlphaF(colour.alphaF() * (1.0 - 0.75 * age / (spokes - 1)));
        painter.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(360.0 * i / spokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.44));
        painter.restore();
    }
}

void ProgressSpinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    m_step = (m_step + 1) % spokes;
    update();
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start(stepMs, this);
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace quillo
