// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayLayout.h"

#include "annotation/AnnotationGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

double clamp(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

} // namespace

QPointF OverlayLayout::loupeOrigin(QPointF mouse, QSizeF view, double safeTop, bool touch)
{
    return LoupeLayer::origin(mouse, view, safeTop, touch);
}

QString OverlayLayout::sizeLabelText(const std::optional<QRectF> &rect, QPointF mouse)
{
    const auto whole = [](double v) { return QString::number(qint64(std::round(v))); };
    if (rect)
        return whole(rect->width()) + QStringLiteral(" × ") + whole(rect->height());
    return whole(mouse.x()) + QStringLiteral(", ") + whole(mouse.y());
}

QPointF OverlayLayout::sizeLabelOrigin(double plateWidth, const std::optional<QRectF> &rect, bool dragging,
                                       QPointF mouse, const std::optional<QPointF> &loupe, QSizeF view,
                                       double safeTop)
{
    const double W = plateWidth;
    double x = 0;
    double y = 0;
    if (!rect || dragging) {
        if (!loupe) {
            x = mouse.x() + 16;
            y = mouse.y() + 18;
        } else {
            x = loupe->x() + (loupeSize.width() - W) / 2;
            y = loupe->y() + 156;
            if (y + labelHeight > view.height() - 4)
                y = loupe->y() - 30;
        }
    } else {
        x = rect->right() - W;
        y = rect->top() - 28;
        if (y < safeTop + 4) {
            x = rect->right() - W - 6;
            y = rect->top() + 6;
        }
    }
    x = clamp(x, 4, view.width() - W - 4);
    y = clamp(y, safeTop + 4, view.height() - 26);
    return {x, y};
}

QPointF OverlayLayout::actionBarOrigin(const QRectF &rect, QSizeF bar, QSizeF view, double safeTop)
{
    const double w = bar.width();
    const double h = bar.height();
    double y = rect.bottom() + 12 - barPadding;
    if (y + h - barPadding > view.height() - 8) {
        y = rect.top() - 12 - h + barPadding;
        if (y < safeTop + 8 - barPadding)
            y = rect.bottom() - h - 12 + barPadding;
    }
    const double x = clamp(rect.center().x() - w / 2, -8, view.width() - w + 8);
    return {x, y};
}

QPointF OverlayLayout::hintStripOrigin(QSizeF strip, QSizeF view, double bottomBand)
{
    const double margin = bottomBand < 0 ? 56 : std::max(72.0, bottomBand + 20) - 16;
    return {(view.width() - strip.width()) / 2, view.height() - strip.height() - margin};
}

QPointF OverlayLayout::appChipOrigin(const QRectF &window, QSizeF chip, double viewWidth, double safeTop)
{
    double x = window.left();
    double y = window.top() - chip.height() - 8;
    if (y < safeTop + 6) {
        x = window.left() + 8;
        y = std::max(window.top(), safeTop) + 8;
    }
    x = std::min(std::max(x, 6.0), viewWidth - chip.width() - 6);
    return {x, y};
}

std::array<QPointF, 8> OverlayLayout::handlePoints(const QRectF &r)
{
    // The same eight points, in the same order, as an annotation's box.
    return AnnotationGeometry::handlePoints(r);
}

std::optional<int> OverlayLayout::handleAt(QPointF point, const QRectF &rect, bool touch)
{
    const double reach = touch ? 22 : 9;
    const std::array<QPointF, 8> points = handlePoints(rect);
    for (int i = 0; i < 8; ++i) {
        if (QLineF(points[size_t(i)], point).length() <= reach)
            return i;
    }
    return std::nullopt;
}

double OverlayLayout::crosshairThickness(double scale)
{
    return std::max(0.5 * scale, 1.0) / scale;
}

QPainterPath OverlayLayout::continuousRoundedRect(const QRectF &r, double radius)
{
    QPainterPath path;
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    const double k = std::min({1.28 * radius, r.width() / 2, r.height() / 2});
    const double c = 0.36 * k;
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    path.moveTo(minX + k, minY);
    path.lineTo(maxX - k, minY);
    path.cubicTo(maxX - c, minY, maxX, minY + c, maxX, minY + k);
    path.lineTo(maxX, maxY - k);
    path.cubicTo(maxX, maxY - c, maxX - c, maxY, maxX - k, maxY);
    path.lineTo(minX + k, maxY);
    path.cubicTo(minX + c, maxY, minX, maxY - c, minX, maxY - k);
    path.lineTo(minX, minY + k);
    path.cubicTo(minX, minY + c, minX + c, minY, minX + k, minY);
    path.closeSubpath();
    return path;
}

QPointF OverlayLayout::badgeCentre(double markWidth, double radius)
{
    const double inset = std::max(0.3 * radius, 6.0);
    return {markWidth - 14 - inset, inset + 14};
}

QList<QRect> OverlayLayout::paintBands(const QRect &rect, double scale)
{
    if (rect.isEmpty() || rect.width() * scale > bandMaxWidth)
        return {rect};
    const int step = std::max(1, int(bandRows / scale));
    QList<QRect> bands;
    for (int top = rect.top(); top <= rect.bottom(); top += step)
        bands.append(QRect(rect.left(), top, rect.width(), std::min(step, rect.bottom() + 1 - top)));
    return bands;
}

} // namespace quillo
