// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/WindowShadow.h"

#include "imaging/FastBlur.h"

#include <QPainter>

#include <cmath>

namespace quillo {

std::optional<QImage> WindowShadow::apply(const QImage &window, double scale)
{
    if (window.isNull() || !(scale > 0))
        return std::nullopt;
    const int pad = int(std::lround(margin * scale));
    QImage canvas(window.width() + 2 * pad, window.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    QImage shape(canvas.size(), QImage::Format_Alpha8);
    if (canvas.isNull() || shape.isNull())
        return std::nullopt;
    // The shadow follows the window's own alpha, so shaped or rounded windows cast a matching one.
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setOpacity(opacity);
        painter.drawImage(pad, pad + int(std::lround(drop * scale)),
                          window.convertToFormat(QImage::Format_Alpha8));
    }
    const QImage blurred = FastBlur::gaussian(shape, sigma * scale, FastBlur::Edges::transparent);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // An Alpha8 image drawn through a pen-less painter paints black of its alpha.
    painter.drawImage(0, 0, blurred);
    painter.drawImage(pad, pad, window);
    return canvas;
}

} // namespace quillo
