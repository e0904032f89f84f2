// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRectF>

#include <memory>

namespace quillo {

// Fills an opaque 32-bit target with a rectangle of a 32-bit source scaled to the target's size. The
// rectangle may start and end between pixels: each target pixel centre maps into it and is sampled
// bilinearly (edges clamped), so a crop that moves by a fraction of a pixel moves the picture by that
// fraction. A rectangle of whole pixels the size of the target is copied row by row.
// An instance draws a target of targetSize in bands of rows, each source row scaled across once however
// many bands it feeds; the source must outlive it.
class BilinearCrop
{
public:
    BilinearCrop(const QImage &source, const QRectF &rect, QSize targetSize);
    ~BilinearCrop();
    BilinearCrop(const BilinearCrop &) = delete;
    BilinearCrop &operator=(const BilinearCrop &) = delete;

    static void draw(const QImage &source, const QRectF &rect, QImage &target);

    // Target rows firstRow onwards into band (the target's width, as many rows as it has).
    void drawRows(int firstRow, QImage &band);
    // The crop is whole source pixels the target's size: a target row is the source row at
    // wholeOrigin().y() + row, from wholeOrigin().x(), apart from its alpha.
    bool isWholeCopy() const;
    QPoint wholeOrigin() const;

private:
    struct Plan;
    std::unique_ptr<Plan> m_plan;
};

} // namespace quillo
