// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingFrameView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace quillo {

RecordingFrameView::RecordingFrameView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {

QPen dashes()
{
    QPen pen(QColor(255, 59, 48, int(std::lround(0.85 * 255))), 2);
    // Dash lengths are in line widths: 6 points on, 4 off.
    pen.setDashPattern({3, 2});
    return pen;
}

QRectF line(QSize size)
{
    return QRectF(QPointF(0, 0), size).adjusted(1.5, 1.5, -1.5, -1.5);
}

} // namespace

// The dashes themselves, grown by half a point for their antialiased edges, so that without a compositor the
// gaps between them show what lies below.
QRegion RecordingFrameView::ring(QSize size)
{
    QPainterPath rectangle;
    rectangle.addRect(line(size));
    QPainterPathStroker stroker(dashes());
    QRegion region;
    for (const QPolygonF &dash : stroker.createStroke(rectangle).toFillPolygons())
        region += QRegion(dash.toPolygon());
    return region;
}

void RecordingFrameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(dashes());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawRect(line(size()));
}

} // namespace quillo
