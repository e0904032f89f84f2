// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

#include <QPointF>
#include <QRectF>

namespace quillo {

// The geometry of the canvas's pointer gestures, in image points: how a drag shapes a new annotation and
// how a handle resizes a selected one. Pure functions.
class GestureShaping
{
public:
    GestureShaping() = delete;

    // end rotated about start onto the nearest multiple of 45 degrees, keeping its distance.
    static QPointF snapTo45(QPointF start, QPointF end);
    // end moved onto the horizontal or vertical through start, whichever is nearer.
    static QPointF lockToAxis(QPointF start, QPointF end);
    // p pulled or pushed onto the square spanned from origin, the side the longer of the two distances.
    static QPointF square(QPointF origin, QPointF p);
    // The lens's side for a click or a callout: 0.4 x the image's shorter side, within 40 ... 120 points.
    static double defaultLensSize(QSizeF imagePoints);
    // Stickers, images and round lenses keep their aspect when resized.
    static bool resizesProportionally(const Annotation &annotation);
    // The box after dragging handle index (handlePoints order) of box to p: edges follow p freely.
    static QRectF freeResize(const QRectF &box, int index, QPointF p);
    // The box after dragging handle index of box to p, keeping its aspect against the opposite handle; the
    // shorter side never falls under 4 points.
    static QRectF proportionalResize(const QRectF &box, int index, QPointF p);
    // Shapes a new annotation while it is drawn from origin to p (see the tools' table).
    static void shapeDraft(Annotation &draft, QPointF origin, QPointF p, bool shift, bool option,
                           double lensSide);
    // The annotation's resize box, its start and end set from box.
    static void setBox(Annotation &annotation, const QRectF &box);

private:
    static bool squaredWithShift(Tool tool);
};

} // namespace quillo
