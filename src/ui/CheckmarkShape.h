// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QRectF>

namespace quillo {

// The tick drawn by the check box: three points within a rectangle (y grows downwards).
class CheckmarkShape
{
public:
    static QPainterPath path(const QRectF &rect);
    // The part of the tick from its start up to the fraction (0...1) of its length.
    static QPainterPath trimmed(const QRectF &rect, qreal fraction);
};

} // namespace quillo
