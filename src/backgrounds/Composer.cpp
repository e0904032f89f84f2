// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/Composer.h"

#include "annotation/AnnotationRenderer.h"
#include "annotation/EditorDocument.h"
#include "annotation/RedactedPixels.h"
#include "annotation/RenderContext.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/DeviceFramePainter.h"
#include "backgrounds/TrimCache.h"

#include <QPainter>

namespace quillo {

namespace {

bool expanded(const EdgeInsets &expansion)
{
    return expansion.top > 0 || expansion.left > 0 || expansion.bottom > 0 || expansion.right > 0;
}

} // namespace

Composer::Composer(BackgroundRenderer &pictures, TrimCache &trims) : m_trims(trims), m_painter(pictures) {}

CompositionLayout Composer::makeCompositionLayout(const EditorDocument &document)
{
    const EditorState &state = document.state();
    EdgeInsets trim;
    if (state.background.autoBalance) {
        trim = m_trims.contentInsets(document);
        // A uniform border is only trusted where the image still ends the canvas.
        const EdgeInsets &grown = state.expansion;
        trim = {grown.top > 0 ? 0 : trim.top, grown.left > 0 ? 0 : trim.left,
                grown.bottom > 0 ? 0 : trim.bottom, grown.right > 0 ? 0 : trim.right};
    }
    return BackgroundRenderer::layout(state.background, document.canvasSize(), trim);
}

QRectF Composer::imageRect(const EditorDocument &document, const CompositionLayout &layout)
{
    const EditorState &state = document.state();
    return {layout.content.x() + state.expansion.left, layout.content.y() + state.expansion.top,
            state.image.width() / document.scale(), state.image.height() / document.scale()};
}

CompositionPainter::Scene Composer::scene(const EditorDocument &document, const CompositionLayout &layout,
                                          std::optional<quint32> displayId)
{
    const EditorState &state = document.state();
    CompositionPainter::Scene scene;
    scene.recipe = BackgroundRenderer::bounded(state.background);
    scene.layout = layout;
    scene.image = state.image;
    scene.imageRect = imageRect(document, layout);
    scene.gradientIndex = layout.enabled && scene.recipe.source == BackgroundPresetData::Source::gradient &&
                                  scene.recipe.matchBackground
                              ? m_trims.matchedGradient(document)
                              : scene.recipe.gradientIndex;
    scene.displayId = displayId;
    // Annotations near the corners are cut like the screenshot, until the canvas is grown past the image.
    if (layout.enabled && scene.recipe.shotRound && scene.recipe.corners > 0 && !expanded(state.expansion))
        scene.overlayClip = CompositionPainter::shotPath(scene.recipe, scene.imageRect);
    else
        scene.overlayClip.addRect(layout.content);
    return scene;
}

CompositionPainter::Overlay Composer::annotations(const EditorDocument &document,
                                                  const CompositionLayout &layout,
                                                  const std::optional<Annotation> &draft,
                                                  const std::optional<QUuid> &editingID, double deviceScale)
{
    const QPointF origin = imageRect(document, layout).topLeft();
    return [this, &document, origin, draft, editingID, deviceScale](QPainter &painter) {
        painter.translate(origin);
        RenderContext context = RenderContext::of(painter, document, m_caches, deviceScale, draft);
        AnnotationRenderer::renderAll(context, editingID);
    };
}

void Composer::drawComposition(const EditorDocument &document, const CompositionLayout &layout,
                               QPainter &painter, const std::optional<Annotation> &draft,
                               const std::optional<QUuid> &editingID, std::optional<quint32> displayId,
                               double deviceScale)
{
    m_painter.draw(painter, scene(document, layout, displayId), deviceScale,
                   annotations(document, layout, draft, editingID, deviceScale));
}

std::optional<QPainterPath> Composer::separateOverlayClip(const EditorDocument &document,
                                                          const CompositionLayout &layout)
{
    const CompositionPainter::Scene drawn = scene(document, layout, std::nullopt);
    if (layout.enabled &&
        DeviceFramePainter::resolved(drawn.recipe, layout.content.width(), layout.content.height()))
        return std::nullopt;
    return drawn.overlayClip;
}

void Composer::drawUnderlay(const EditorDocument &document, const CompositionLayout &layout,
                            QPainter &painter, std::optional<quint32> displayId, double deviceScale)
{
    m_painter.draw(painter, scene(document, layout, displayId), deviceScale);
}

void Composer::drawAnnotations(const EditorDocument &document, const CompositionLayout &layout,
                               QPainter &painter, const std::optional<Annotation> &draft,
                               const std::optional<QUuid> &editingID, double deviceScale)
{
    painter.save();
    annotations(document, layout, draft, editingID, deviceScale)(painter);
    painter.restore();
}

double Composer::exportScale(const EditorDocument &document, const CompositionLayout &layout)
{
    return CompositionPainter::outputScale(document.state().background, layout, document.scale());
}

Result<QImage> Composer::renderImage(const EditorDocument &document, std::optional<quint32> displayId)
{
    const CompositionLayout layout = makeCompositionLayout(document);
    const double scale = exportScale(document, layout);
    CompositionPainter::Scene drawn = scene(document, layout, displayId);
    // Resampled to the export's size, the screenshot beneath would blend covered pixels past a box's edge.
    const EditorState &state = document.state();
    if (RedactedPixels::any(state.annotations)) {
        drawn.image = RedactedPixels::of(state.image, state.annotations, document.scale(), m_caches.effects);
        if (drawn.image.isNull()) {
            return Error::translated(Error::Kind::failed, "quillo::Composition",
                                     "There is not enough memory to redact the picture.");
        }
    }
    return m_painter.render(drawn, scale, annotations(document, layout, std::nullopt, std::nullopt, scale));
}

} // namespace quillo
