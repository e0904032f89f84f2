// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRectF>

namespace quillo {

// Fills an opaque 32-bit target with a rectangle of a 32-bit source scaled to the target's size. The
// rectangle may start and end between pixels: each target pixel centre maps into it and is sampled
// bilinearly (edges clamped), so a crop that moves by a fraction of a pixel moves the picture by that
// fraction. A rectangle of whole pixels the size of the target is copied row by row.
class BilinearCrop
{
public:
    BilinearCrop() = delete;
    static void draw(const QImage &source, const QRectF &rect, QImage &target);
};

} // namespace quillo
