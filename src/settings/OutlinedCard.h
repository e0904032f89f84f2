// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quillo {

// The cards of the onboarding steps: a rounded rectangle of radius 10 filled with fill, its border drawn
// inside the edge so that the card keeps its size whatever the border's width.
void paintOutlinedCard(QPainter &painter, const QRectF &bounds, const QColor &fill, const QColor &border,
                       qreal borderWidth = 1);

} // namespace quillo
