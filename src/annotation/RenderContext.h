// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/AnnotationGeometry.h"
#include "annotation/EditorState.h"

#include <QHash>
#include <QImage>
#include <QUuid>

#include <optional>

class QPainter;

namespace quillo {

class EditorDocument;
struct RenderCaches;

// What one drawing of annotations reads. The painter's user space is image points: origin at the
// image's top-left corner, y down; the caller translates and scales it into place (canvas zoom,
// composition offset, export scale).
struct RenderContext
{
    QPainter *painter = nullptr;
    // The document image (its pixels feed redactions, the lens and the spotlight mask) and the list
    // the passes walk.
    const EditorState *state = nullptr;
    // Pixels of the state's image per point.
    double scale = 1;
    // Pictures of image annotations by their imageID; none draws no pictures.
    const QHash<QUuid, QImage> *images = nullptr;
    AnnotationGeometry::Settings settings;
    // Device pixels per point of the target: shadow offsets and blurs are sized in it.
    double deviceScale = 1;
    // The annotation being created, drawn above the stored ones.
    std::optional<Annotation> draft;
    RenderCaches *caches = nullptr;

    static RenderContext of(QPainter &painter, const EditorDocument &document, RenderCaches &caches,
                            double deviceScale, std::optional<Annotation> draft = std::nullopt);
};

} // namespace quillo
