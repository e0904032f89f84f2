// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"
#include "annotation/AnnotationGeometry.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace quillo {

// The canvas's editing guides: the selection outline with its handles and the crop overlay. The painter is
// in canvas points; every length is given in screen points and divided by the magnification, so the guides
// keep their size on screen at every zoom.
class CanvasDecorations
{
public:
    CanvasDecorations() = delete;

    struct Geometry
    {
        std::function<QPointF(QPointF)> viewPoint; // image -> canvas points
        double magnification = 1;
        bool touchMode = false;
    };

    // Diameters in screen points, normal and touch.
    static constexpr double resizeHandle = 9, touchResizeHandle = 14.4;
    static constexpr double endpointHandle = 10, touchEndpointHandle = 16;
    static constexpr double pointHandle = 14, touchPointHandle = 22.4;

    static void drawSelection(QPainter &painter, const Geometry &geometry, const Annotation &annotation,
                              Tool currentTool, double scale, const AnnotationGeometry::Settings &settings);
    // crop in image points; canvas is the whole canvas in canvas points.
    static void drawCropOverlay(QPainter &painter, const Geometry &geometry, const QRectF &canvas,
                                const QRectF &crop, double scale);
    // The pixel size a crop produces, as its label reads it ("1280 × 720"); halves away from zero.
    static QString cropLabel(const QRectF &crop, double scale);
    // The dashed outline of a selected annotation in image points; none for lines, arrows and measures.
    static std::optional<QRectF> selectionOutline(const Annotation &annotation, double scale,
                                                  const AnnotationGeometry::Settings &settings);

    static const QColor &accentColor();
    static const QColor &plateColor();
};

} // namespace quillo
