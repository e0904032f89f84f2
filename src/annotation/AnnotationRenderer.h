// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>

namespace quillo {

// The shapes and measurements shared by drawing, bounds and hit testing, so that selection always
// agrees with what is drawn. All values are image points, y down. No instances, no state.
class AnnotationRenderer
{
public:
    AnnotationRenderer() = delete;

    // The settings the drawing reads at every call, passed in as a snapshot.
    struct Settings
    {
        bool arrowInverse = false;
        bool smoothPencil = true;
        bool objectShadow = true;
    };

    struct ArrowPaths
    {
        std::optional<QPainterPath> shaft; // none for a tapered arrow
        QPainterPath head;                 // empty for an arrow of 0.5 pt or less
    };

    struct MeasureLabel
    {
        QString text;
        QRectF rect; // the capsule
        QFont font;
    };

    static ArrowPaths arrowPaths(const Annotation &annotation, const Settings &settings);
    static QPainterPath pencilPath(const Annotation &annotation, const Settings &settings);

    // Fonts carry their size in points; measure them on a 72 dpi device so that one point is one unit.
    static QFont textFont(const Annotation &annotation);
    // The text's size, each side rounded up to a whole point; an empty text measures as one space.
    static QSizeF textSize(const Annotation &annotation);

    static QRectF lensSourceRect(const Annotation &annotation);
    static QRectF lensBounds(const Annotation &annotation);
    static QPainterPath lensShapePath(LensShape shape, const QRectF &rect);

    // scale: the document's pixels per point; the label shows both units when they differ.
    static MeasureLabel measureLabel(const Annotation &annotation, double scale);
    static QRectF measureBounds(const Annotation &annotation, double scale);

    static QRectF bounds(const Annotation &annotation, double scale, const Settings &settings);
    // tolerance: the caller's; the annotation's size class gives a minimum.
    static bool hitTest(const Annotation &annotation, double scale, QPointF point, double tolerance,
                        const Settings &settings);
    static double distanceToSegment(QPointF point, QPointF a, QPointF b);

    // The band (top, bottom) of the single text line under a highlighter stroke from x1 to x2 at y, with
    // 2 pt of margin, or none when no clear line is near. image at full resolution, scale its pixels per
    // point; x1, x2 and y in points.
    static std::optional<std::pair<double, double>> textLineBand(const QImage &image, double scale, double x1,
                                                                 double x2, double y);
};

} // namespace quillo
