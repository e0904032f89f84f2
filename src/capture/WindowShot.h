// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

namespace quillo {

// One captured window for the multi-window composite.
struct WindowShot
{
    QRectF frame;     // the window's frame, global points
    QImage image;     // with its shadow when captured with one
    double scale = 1; // pixels per point of image
    QPointF origin;   // pixels: the window body's top-left inside image; (0, 0) without shadow
};

} // namespace quillo
