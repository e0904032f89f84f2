// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>

#include <optional>

class QPainter;

namespace quillo {

// The overlay's two commonest drawings written straight into the painter's buffer: the still with the dim
// over it, and a solid line or box on whole device pixels. QPainter spends more on a display-sized copy and
// blend, or on a line down the whole display, than the pixels cost; these take one pass, the large ones
// split across a few threads. The pixels equal QPainter's own for the same drawing (its rounding), so the
// two can meet in one frame. Each returns false, having drawn nothing, where it cannot be exact: another
// paint engine or buffer format, a transform beyond scaling, an edge between device pixels, a painter
// with opacity.
class BackdropPixels
{
public:
    // The still copied under rect (view points; the still has the display's scale), then dim over it.
    static bool copyDimmed(QPainter &painter, const QRect &rect, const QImage &still, const QColor &dim);
    // color over rect, as QPainter::fillRect draws it without antialiasing.
    static bool fill(QPainter &painter, const QRectF &rect, const QColor &color);

    // The same on a plain image, in its pixels: to is inside target, from inside source.
    static void copyDimmed(QImage &target, const QRect &to, const QImage &source, QPoint from, QRgb dim);
    static void fill(QImage &target, const QRect &to, QRgb color);
    // rect's pixels on the painter's device, when its edges fall on whole ones (no rotation or shear).
    static std::optional<QRect> devicePixels(const QPainter &painter, const QRectF &rect);
    // A colour as QPainter blends it: premultiplied, through its 16-bit form.
    static QRgb premultiplied(const QColor &color);
};

} // namespace quillo
