// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/LoupeLayer.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace quillo {

// Where the overlay puts its pieces, as pure functions of view geometry. Everything is in the view's
// points: origin at the display's top-left corner, y down. safeTop is the top inset of the display that
// nothing may cover.
class OverlayLayout
{
public:
    static constexpr QSizeF loupeSize = LoupeLayer::size;
    static constexpr double labelHeight = 22;
    // The bars carry this much transparent room around their visible part (for their shadow).
    static constexpr double barPadding = 16;

    // Top-left corner of the loupe beside the pointer (LoupeLayer::origin).
    static QPointF loupeOrigin(QPointF mouse, QSizeF view, double safeTop, bool touch);

    // "640 × 480" for a selection, "512, 384" for the pointer readout; halves away from zero.
    static QString sizeLabelText(const std::optional<QRectF> &rect, QPointF mouse);
    // Top-left corner of the size label plate of width plateWidth. rect: the selection on this display;
    // loupe: the loupe's origin when it is shown.
    static QPointF sizeLabelOrigin(double plateWidth, const std::optional<QRectF> &rect, bool dragging,
                                   QPointF mouse, const std::optional<QPointF> &loupe, QSizeF view,
                                   double safeTop);

    // Top-left corner of an action bar of size bar (padding included) under, above or inside rect.
    static QPointF actionBarOrigin(const QRectF &rect, QSizeF bar, QSizeF view, double safeTop);
    // The hint strip centred at the bottom, clear of a panel band of bottomBand points (none: -1 or less
    // counts as a panel at the top).
    static QPointF hintStripOrigin(QSizeF strip, QSizeF view, double bottomBand);
    // The app chip above the window's top edge, or inside its top-left corner when there is no room.
    static QPointF appChipOrigin(const QRectF &window, QSizeF chip, double viewWidth, double safeTop);

    // The eight handle points: corners and edge midpoints clockwise from the top-left corner.
    static std::array<QPointF, 8> handlePoints(const QRectF &rect);
    // The first handle within reach of point (22 points with touch, else 9).
    static std::optional<int> handleAt(QPointF point, const QRectF &rect, bool touch);

    // One device pixel at scales 1 and 2, never thinner than half a point.
    static double crosshairThickness(double scale);
    // rect cut into horizontal bands a narrow repaint is drawn in, one after another. The raster engine
    // hands any fill of 96 rows or more to its thread pool, and for a strip a few pixels wide (a crosshair
    // line, the loupe) waking those threads costs far more than the pixels. Wide rects stay whole, where
    // the threads pay off. In points, scale device pixels per point.
    static QList<QRect> paintBands(const QRect &rect, double scale);
    static constexpr int bandRows = 64;      // device pixels
    static constexpr int bandMaxWidth = 512; // device pixels

    // A rounded rectangle whose corners blend into the edges (no visible tangent break).
    static QPainterPath continuousRoundedRect(const QRectF &rect, double radius);
    // Centre of the numbered badge of a picked window's mark, from the mark's top-left corner.
    static QPointF badgeCentre(double markWidth, double radius);
};

} // namespace quillo
