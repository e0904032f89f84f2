// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace quillo {

// Where Quick Access cards go, in points of Qt's global space (y down). Pure functions.
class QuickAccessLayout
{
public:
    QuickAccessLayout() = delete;

    // The margin between a card's panel and the card drawn inside it, room for its shadow and lift.
    static constexpr double inset = 22;

    static bool isLeftCorner(QAPosition position);
    static bool isBottomCorner(QAPosition position);

    // A card's size without the margin: width by size index (clamped 0...2), height by the capture's
    // aspect between 60 pt and 0.8 x width. pixelSize and scale: the capture's.
    static QSizeF cardSize(QSizeF pixelSize, double scale, qint64 sizeIndex);

    // The panel frames of cards (oldest first) on a visible area: the newest in the corner, 24 pt from
    // both edges, older ones pushed away from it with 10 pt between cards.
    static QList<QRectF> frames(const QList<QSizeF> &cardSizes, const QRectF &visible, QAPosition position);

    // The selection bar of size barSize beside the union of all card panels: 10 pt left of the cards,
    // 4 pt above the highest card at a bottom corner, 4 pt below the lowest at a top corner.
    static QRectF selectionBar(const QRectF &panelsUnion, QSizeF barSize, QAPosition position);

    // A card's rectangle on screen: its panel without the margin.
    static QRectF cardRect(const QRectF &panel) { return panel.adjusted(inset, inset, -inset, -inset); }

    // Where a dismissed panel slides to: 1.3 panel widths out toward the screen edge.
    static QRectF slidOut(const QRectF &panel, QAPosition position);

    // A swipe of offset points ends in a dismissal: more than 60 pt toward the screen edge.
    static bool swipeDismisses(double offset, QAPosition position);
};

} // namespace quillo
