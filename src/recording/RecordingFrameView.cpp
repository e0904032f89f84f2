// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingFrameView.h"

#include <QPainter>

#include <cmath>

namespace quillo {

RecordingFrameView::RecordingFrameView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRegion RecordingFrameView::ring(QSize size)
{
    const QRect outer(QPoint(0, 0), size);
    return QRegion(outer).subtracted(QRegion(outer.adjusted(3, 3, -3, -3)));
}

void RecordingFrameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(QColor(255, 59, 48, int(std::lround(0.85 * 255))), 2);
    // Dash lengths are in line widths.
    pen.setDashPattern({3, 2});
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

} // namespace quillo
