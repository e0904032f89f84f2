// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"
#include "annotation/RenderCaches.h"
#include "backgrounds/CompositionLayout.h"
#include "backgrounds/CompositionPainter.h"
#include "core/Error.h"

#include <QImage>
#include <QPainterPath>
#include <QUuid>

#include <optional>

class QPainter;

namespace quillo {

class BackgroundRenderer;
class EditorDocument;
class TrimCache;

// An editor document as one picture: the screenshot on its background or in its device, with every
// annotation on top. The editor's canvas draws it live and its export renders it as a bitmap; both use
// the same layout. One per owner (each keeps its own drawing caches); main thread only.
class Composer
{
public:
    Composer(BackgroundRenderer &pictures, TrimCache &trims);

    // Where everything goes: the recipe's layout of the document's canvas (image plus expansion), trimmed by
    // the image's uniform border where the canvas was not grown (auto-balance only).
    CompositionLayout makeCompositionLayout(const EditorDocument &document);
    // painter: user space is the layout's canvas in points, top-left origin. draft is drawn above the
    // stored annotations; editingID is left out (the text being edited in place); displayId names whose
    // desktop picture a wallpaper background shows; deviceScale is device pixels per point of the target.
    void drawComposition(const EditorDocument &document, const CompositionLayout &layout, QPainter &painter,
                         const std::optional<Annotation> &draft = std::nullopt,
                         const std::optional<QUuid> &editingID = std::nullopt,
                         std::optional<quint32> displayId = std::nullopt, double deviceScale = 1);
    // The same in two parts, for a canvas that keeps what lies under the annotations and redraws only them:
    // the clip of the annotations in canvas points, or none when the composition draws over its annotations
    // (a device frame's island) and must be drawn whole; everything under the annotations; the annotations,
    // on a painter clipped by the caller.
    std::optional<QPainterPath> separateOverlayClip(const EditorDocument &document,
                                                    const CompositionLayout &layout);
    void drawUnderlay(const EditorDocument &document, const CompositionLayout &layout, QPainter &painter,
                      std::optional<quint32> displayId, double deviceScale);
    void drawAnnotations(const EditorDocument &document, const CompositionLayout &layout, QPainter &painter,
                         const std::optional<Annotation> &draft, const std::optional<QUuid> &editingID,
                         double deviceScale);
    // The flattened picture for export: at the document's scale, or 1200 / 2880 pixels wide for the X post
    // and Mac App Store aspects. An Error with its message when it would be empty or too large to make.
    Result<QImage> renderImage(const EditorDocument &document,
                               std::optional<quint32> displayId = std::nullopt);
    // Pixels per point of the export of a document with this layout.
    static double exportScale(const EditorDocument &document, const CompositionLayout &layout);

    // Where the document's image sits on the canvas, in canvas points.
    static QRectF imageRect(const EditorDocument &document, const CompositionLayout &layout);

private:
    CompositionPainter::Scene scene(const EditorDocument &document, const CompositionLayout &layout,
                                    std::optional<quint32> displayId);
    CompositionPainter::Overlay annotations(const EditorDocument &document, const CompositionLayout &layout,
                                            const std::optional<Annotation> &draft,
                                            const std::optional<QUuid> &editingID, double deviceScale);

    TrimCache &m_trims;
    CompositionPainter m_painter;
    RenderCaches m_caches;
};

} // namespace quillo
