// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QPainter>
#include <QRectF>

namespace quillo {

// One layer of a stacked shadow; offsets and blur in points, opacity of black 0...1.
struct ShadowLayer
{
    qreal y = 0;
    qreal blur = 0;
    qreal opacity = 0;

    bool operator==(const ShadowLayer &) const = default;
};

// Paints the layers under a rounded shape, first layer innermost. Each layer is a black copy of
// the shape, moved down by y and blurred with radius blur / 2.
// The room a stacked shadow needs around its shape so that no part of any layer's blur is cut:
// two blur radii on each side, the offset added below and taken off above.
QMargins shadowMargins(const QList<ShadowLayer> &layers);

void paintStackedShadows(QPainter &painter, const QRectF &shape, qreal cornerRadius,
                         const QList<ShadowLayer> &layers);

} // namespace quillo
