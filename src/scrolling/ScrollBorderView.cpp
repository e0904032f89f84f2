// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrolling/ScrollBorderView.h"

#include "ui/HUDWindow.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace quillo {

namespace {

constexpr qreal pathInset = 1.5;
constexpr qreal cornerRadius = 4;
constexpr qreal lineWidth = 2;
constexpr int band = 3; // the room the panel keeps around the region

} // namespace

ScrollBorderView::ScrollBorderView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ScrollBorderView::shapeWindow(HUDWindow &panel)
{
    if (panel.isTranslucent())
        return;
    const QRect all = panel.rect();
    panel.setMask(QRegion(all).subtracted(QRegion(all.adjusted(band, band, -band, -band))));
}

void ScrollBorderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::highlight(), lineWidth);
    // Dashes of 6 points on and 4 off, in units of the line's width.
    pen.setDashPattern({6 / lineWidth, 4 / lineWidth});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF path = QRectF(rect()).adjusted(pathInset, pathInset, -pathInset, -pathInset);
    painter.drawRoundedRect(path, cornerRadius, cornerRadius);
}

} // namespace quillo
