// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"
#include "annotation/EdgeInsets.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quillo {

// Where annotations and the canvas expansion go when the image under them is cropped, turned a quarter
// turn or mirrored. W x H (size) is the image's point size before the transform.
class DocumentTransforms
{
public:
    DocumentTransforms() = delete;

    // The whole-point rectangle of rect clipped to the image; none when under 4 x 4 pt.
    static std::optional<QRectF> cropRect(const QRectF &rect, const QSizeF &size);

    static QPointF rotatedPoint(QPointF point, bool clockwise, const QSizeF &size);
    static QPointF flippedPoint(QPointF point, bool horizontal, const QSizeF &size);
    static EdgeInsets rotatedExpansion(const EdgeInsets &insets, bool clockwise);
    static EdgeInsets flippedExpansion(const EdgeInsets &insets, bool horizontal);

    // Text, stickers and pasted images keep their upright box and only follow its centre; every other kind
    // has each of its points mapped.
    static void remapAnnotationsForRotation(QList<Annotation> &annotations, bool clockwise,
                                            const QSizeF &size);
    static void remapAnnotationsForFlip(QList<Annotation> &annotations, bool horizontal, const QSizeF &size);
};

} // namespace quillo
