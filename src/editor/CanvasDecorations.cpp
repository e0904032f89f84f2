// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasDecorations.h"

#include "annotation/AnnotationGeometry.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillo {

namespace {

using Handle = AnnotationGeometry::Handle;

QRectF box(const Annotation &a)
{
    return QRectF(a.start, a.end).normalized();
}

QRectF circleAt(QPointF centre, double diameter)
{
    return QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
}

// The soft shadow under the white part of a handle: black at 0.3, one point down, blur 2.
void fillWithShadow(QPainter &painter, const QPainterPath &shape, double m)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int ring = 2; ring >= 1; --ring) {
        QPainterPathStroker stroker;
        stroker.setWidth(ring * 2 / m);
        painter.setBrush(QColor(0, 0, 0, ring == 2 ? 30 : 45));
        painter.drawPath(stroker.createStroke(shape.translated(0, 1 / m)).united(shape.translated(0, 1 / m)));
    }
    painter.setBrush(Qt::white);
    painter.drawPath(shape);
    painter.restore();
}

void drawRoundHandle(QPainter &painter, QPointF at, double diameter, double ring, double inset, double m)
{
    QPainterPath disc;
    disc.addEllipse(circleAt(at, diameter / m));
    fillWithShadow(painter, disc, m);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(CanvasDecorations::accentColor(), ring / m));
    painter.drawEllipse(circleAt(at, (diameter - 2 * inset) / m));
}

void drawLensSourceHandle(QPainter &painter, QPointF at, double diameter, double m)
{
    const QRectF circle = circleAt(at, diameter / m);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 4 / m));
    painter.drawEllipse(circle.translated(0, 1 / m));
    painter.setPen(QPen(Qt::white, 4 / m));
    painter.drawEllipse(circle);
    painter.setPen(QPen(CanvasDecorations::accentColor(), 2 / m));
    painter.drawEllipse(circle);
}

} // namespace

const QColor &CanvasDecorations::accentColor()
{
    static const QColor accent = Theme::accent();
    return accent;
}

const QColor &CanvasDecorations::plateColor()
{
    static const QColor plate = QColor::fromRgbF(16 / 255.0, 14 / 255.0, 22 / 255.0, 0.86);
    return plate;
}

std::optional<QRectF> CanvasDecorations::selectionOutline(const Annotation &a, double scale,
                                                          const AnnotationGeometry::Settings &settings)
{
    switch (a.tool) {
    case Tool::line:
    case Tool::arrow:
    case Tool::measure:
    case Tool::select:
        return std::nullopt;
    case Tool::highlighter: {
        QRectF r = box(a);
        if (r.height() < 14) {
            const double middle = (a.start.y() + a.end.y()) / 2;
            r = QRectF(r.x(), middle - 7, r.width(), 14);
        }
        return r;
    }
    case Tool::text:
    case Tool::counter:
    case Tool::pencil:
        return AnnotationGeometry::bounds(a, scale, settings);
    default:
        return box(a);
    }
}

void CanvasDecorations::drawSelection(QPainter &painter, const Geometry &g, const Annotation &a,
                                      Tool currentTool, double scale,
                                      const AnnotationGeometry::Settings &settings)
{
    const double m = g.magnification;
    painter.save();
    if (const std::optional<QRectF> outline = selectionOutline(a, scale, settings)) {
        QRectF shown(g.viewPoint(outline->topLeft()), outline->size());
        const bool grown = a.tool == Tool::text || a.tool == Tool::counter || a.tool == Tool::pencil;
        if (grown)
            shown = shown.adjusted(-3 / m, -3 / m, 3 / m, 3 / m);
        QPen dashed(accentColor(), 1 / m);
        dashed.setDashPattern({4, 3});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(shown);
    }
    const bool bendOffered = currentTool == Tool::select || currentTool == Tool::arrow;
    QList<Handle> handles = AnnotationGeometry::handles(a);
    // The lens source stands above the box handles.
    std::stable_sort(handles.begin(), handles.end(), [](const Handle &x, const Handle &y) {
        return x.kind != Handle::Kind::lensSource && y.kind == Handle::Kind::lensSource;
    });
    for (const Handle &handle : std::as_const(handles)) {
        const QPointF at = g.viewPoint(handle.point);
        switch (handle.kind) {
        case Handle::Kind::resize:
            drawRoundHandle(painter, at, g.touchMode ? touchResizeHandle : resizeHandle, 1.5, 0.75, m);
            break;
        case Handle::Kind::endpoint:
            drawRoundHandle(painter, at, g.touchMode ? touchEndpointHandle : endpointHandle, 1.5, 0.75, m);
            break;
        case Handle::Kind::bend:
            if (bendOffered)
                drawRoundHandle(painter, at, g.touchMode ? touchPointHandle : pointHandle, 2, 1, m);
            break;
        case Handle::Kind::lensSource:
            drawLensSourceHandle(painter, at, g.touchMode ? touchPointHandle : pointHandle, m);
            break;
        }
    }
    painter.restore();
}

QString CanvasDecorations::cropLabel(const QRectF &crop, double scale)
{
    const auto pixels = [scale](double points) { return qint64(std::round(points * scale)); };
    return QStringLiteral("%1 × %2").arg(pixels(crop.width())).arg(pixels(crop.height()));
}

void CanvasDecorations::drawCropOverlay(QPainter &painter, const Geometry &g, const QRectF &canvas,
                                        const QRectF &crop, double scale)
{
    const double m = g.magnification;
    const QRectF v(g.viewPoint(crop.topLeft()), crop.size());
    painter.save();
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(canvas);
    dim.addRect(v);
    painter.fillPath(dim, QColor(0, 0, 0, 128));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 140), 1 / m));
    for (int i = 1; i <= 2; ++i) {
        const double x = v.left() + v.width() * i / 3;
        const double y = v.top() + v.height() * i / 3;
        painter.drawLine(QPointF(x, v.top()), QPointF(x, v.bottom()));
        painter.drawLine(QPointF(v.left(), y), QPointF(v.right(), y));
    }
    painter.setPen(QPen(Qt::white, 1.5 / m));
    painter.drawRect(v);

    const double a = 16 / m;
    painter.setPen(QPen(Qt::white, 4 / m, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const auto bracket = [&painter](QPointF from, QPointF corner, QPointF to) {
        painter.drawPolyline(QList<QPointF>{from, corner, to});
    };
    bracket({v.left() + a, v.top()}, v.topLeft(), {v.left(), v.top() + a});
    bracket({v.right() - a, v.top()}, v.topRight(), {v.right(), v.top() + a});
    bracket({v.right() - a, v.bottom()}, v.bottomRight(), {v.right(), v.bottom() - a});
    bracket({v.left() + a, v.bottom()}, v.bottomLeft(), {v.left(), v.bottom() - a});

    // 11.5 points on screen, whatever the device's dots per inch.
    QFont font;
    font.setPointSizeF(11.5 / m * 72.0 / painter.device()->logicalDpiY());
    font.setWeight(QFont::Medium);
    const QString label = cropLabel(crop, scale);
    const QFontMetricsF metrics(font, painter.device());
    const double textWidth = metrics.horizontalAdvance(label);
    const double textHeight = metrics.height();
    const QRectF plate(v.center().x() - textWidth / 2 - 8 / m, v.top() + 8 / m, textWidth + 16 / m,
                       textHeight + 6 / m);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plateColor());
    painter.drawRoundedRect(plate, 7 / m, 7 / m);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(plate.left() + 8 / m, plate.top() + 3 / m, textWidth, textHeight), Qt::AlignLeft,
                     label);
    painter.restore();
}

} // namespace quillo
