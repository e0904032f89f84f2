// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationDrawing.h"

#include "annotation/AnnotationRenderer.h"
#include "annotation/EditorDocument.h"
#include "annotation/RenderCaches.h"
#include "annotation/RenderContext.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillo {

namespace {

void drawPatches(const QList<VideoAnnotation> &annotations, const QRectF &stage, QPainter &painter,
                 const VideoAnnotationDrawing::EffectImageProvider &provider)
{
    for (const VideoAnnotation &annotation : annotations) {
        if (!VideoAnnotationDrawing::isEffect(annotation.shape.tool))
            continue;
        const QRectF rect = VideoAnnotationDrawing::spannedRect(annotation.shape).intersected(stage);
        if (rect.width() < 1 || rect.height() < 1)
            continue;
        const std::optional<QImage> image = provider ? provider(annotation) : std::nullopt;
        if (image && !image->isNull()) {
            painter.drawImage(rect, *image);
        } else {
            const double grey = VideoAnnotationDrawing::placeholderGrey;
            painter.fillRect(rect, QColor::fromRgbF(float(grey), float(grey), float(grey)));
        }
    }
}

void drawDimming(const QList<VideoAnnotation> &annotations, const QRectF &stage, QPainter &painter)
{
    QPainterPath lit;
    lit.setFillRule(Qt::WindingFill);
    bool any = false;
    for (const VideoAnnotation &annotation : annotations) {
        if (annotation.shape.tool != Tool::spotlight)
            continue;
        QPainterPath hole;
        hole.addRoundedRect(VideoAnnotationDrawing::spannedRect(annotation.shape),
                            VideoAnnotationDrawing::spotlightRadius, VideoAnnotationDrawing::spotlightRadius);
        lit = any ? lit.united(hole) : hole;
        any = true;
    }
    if (!any)
        return;
    QPainterPath whole;
    whole.addRect(stage);
    painter.fillPath(whole.subtracted(lit),
                     QColor::fromRgbF(0, 0, 0, float(VideoAnnotationDrawing::dimmingAlpha)));
}

} // namespace

QRectF VideoAnnotationDrawing::stageRect(const EditorDocument &stage)
{
    const QSize pixels = stage.state().image.size();
    const double scale = stage.scale() > 0 ? stage.scale() : 1;
    return {0, 0, pixels.width() / scale, pixels.height() / scale};
}

QRectF VideoAnnotationDrawing::spannedRect(const Annotation &shape)
{
    return QRectF(shape.start, shape.end).normalized();
}

void VideoAnnotationDrawing::drawVideoAnnotations(const QList<VideoAnnotation> &annotations,
                                                  const EditorDocument &stage, QPainter &painter,
                                                  const EffectImageProvider &provider, double deviceScale)
{
    RenderCaches caches;
    drawVideoAnnotations(annotations, stage, painter, provider, deviceScale, caches);
}

void VideoAnnotationDrawing::drawVideoAnnotations(const QList<VideoAnnotation> &annotations,
                                                  const EditorDocument &stage, QPainter &painter,
                                                  const EffectImageProvider &provider, double deviceScale,
                                                  RenderCaches &caches)
{
    if (annotations.isEmpty())
        return;
    const QRectF picture = stageRect(stage);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawPatches(annotations, picture, painter, provider);
    drawDimming(annotations, picture, painter);
    painter.restore();
    RenderContext context = RenderContext::of(painter, stage, caches, deviceScale);
    for (const VideoAnnotation &annotation : annotations) {
        const Tool tool = annotation.shape.tool;
        if (!isEffect(tool) && tool != Tool::spotlight)
            AnnotationRenderer::draw(annotation.shape, context);
    }
}

} // namespace quillo
