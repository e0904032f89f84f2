// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

#include <QFontMetricsF>

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>
#include <span>
#include <utility>

namespace quillo {

struct RenderContext;

// The shapes and measurements shared by drawing, bounds, hit testing and selection handles, so that
// selection always agrees with what is drawn. All values are image points, y down. No instances, no
// state.
class AnnotationGeometry
{
public:
    AnnotationGeometry() = delete;

    // The settings the drawing reads at every call, passed in as a snapshot.
    struct Settings
    {
        bool arrowInverse = false;
        bool smoothPencil = true;
        bool objectShadow = true;

        bool operator==(const Settings &) const = default;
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

    // A grip of the selected annotation.
    struct Handle
    {
        enum class Kind {
            resize,     // index 0...7: the handlePoints order of the annotation's box
            endpoint,   // index 0: start, 1: end
            bend,       // a curved arrow's middle; the canvas offers it only with the select or arrow tool
            lensSource, // the magnified spot of a lens
        };
        Kind kind;
        int index = 0;
        QPointF point;

        bool operator==(const Handle &) const = default;
    };

    // What one tool's shape answers; drawing, bounds, hit tests and handles are looked up here and
    // nowhere else.
    struct ToolRow
    {
        Tool tool;
        QRectF (*bounds)(const Annotation &annotation, double scale, const Settings &settings);
        // tolerance: already raised to the size class's minimum.
        bool (*hits)(const Annotation &annotation, double scale, QPointF point, double tolerance,
                     const Settings &settings);
        // In hit-test order: the first handle near the pointer wins.
        QList<Handle> (*handles)(const Annotation &annotation);
        // Paints the annotation into the context's painter (ToolDrawing).
        void (*draw)(const Annotation &annotation, RenderContext &context);
    };
    // One row per tool, at the tool's index.
    static std::span<const ToolRow> toolRows();
    static const ToolRow &toolRow(Tool tool);

    static ArrowPaths arrowPaths(const Annotation &annotation, const Settings &settings);
    static QPainterPath pencilPath(const Annotation &annotation, const Settings &settings);

    // The interface font at a size in points and a weight.
    static QFont systemFont(double pointSize, QFont::Weight weight);
    // Fonts carry their size in points; measure them on a 72 dpi device so that one point is one unit.
    static QFont textFont(const Annotation &annotation);
    // The text's size, each side rounded up to a whole point; an empty text measures as one space.
    static QSizeF textSize(const Annotation &annotation);
    static QFontMetricsF fontMetrics(const QFont &font);

    static QRectF lensSourceRect(const Annotation &annotation);
    static QRectF lensBounds(const Annotation &annotation);
    static QPainterPath lensShapePath(LensShape shape, const QRectF &rect);
    // Where the ray from the shape's centre towards target leaves the shape (a rounded rectangle as its
    // plain rectangle); the centre itself for a target at the centre.
    static QPointF edgePoint(LensShape shape, const QRectF &rect, QPointF target);

    // scale: the document's pixels per point; the label shows both units when they differ.
    static MeasureLabel measureLabel(const Annotation &annotation, double scale);
    static QRectF measureBounds(const Annotation &annotation, double scale);

    static QRectF bounds(const Annotation &annotation, double scale, const Settings &settings);
    // tolerance: the caller's; the annotation's size class gives a minimum.
    static bool hitTest(const Annotation &annotation, double scale, QPointF point, double tolerance,
                        const Settings &settings);
    static double distanceToSegment(QPointF point, QPointF a, QPointF b);

    // Empty for the tools that are only moved (text, counter, pencil).
    static QList<Handle> handles(const Annotation &annotation);
    // Top-left, top, top-right, right, bottom-right, bottom, bottom-left, left (y down): the index of a
    // resize handle.
    static std::array<QPointF, 8> handlePoints(const QRectF &rect);
    // The box whose handles resize an annotation: start to end, a highlighter at least 14 pt tall.
    static QRectF handleBox(const Annotation &annotation);

    // The band (top, bottom) of the single text line under a highlighter stroke from x1 to x2 at y, with
    // 2 pt of margin, or none when no clear line is near. image at full resolution, scale its pixels per
    // point; x1, x2 and y in points.
    static std::optional<std::pair<double, double>> textLineBand(const QImage &image, double scale, double x1,
                                                                 double x2, double y);
};

} // namespace quillo
