// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/VideoAnnotation.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

class QPainter;

namespace quillo {

class EditorDocument;
struct RenderCaches;

// Draws a movie's annotations over its picture: pixelate and blur patches first, then the spotlight dimming,
// then every other kind through the annotation renderer, so arrows and text stay undimmed. Main thread only
// (it reads the stage document).
class VideoAnnotationDrawing
{
public:
    VideoAnnotationDrawing() = delete;

    // The picture a pixelate or blur patch shows; none draws the grey placeholder.
    using EffectImageProvider = std::function<std::optional<QImage>(const VideoAnnotation &)>;

    static constexpr double placeholderGrey = 0.45;
    static constexpr double dimmingAlpha = 0.55;
    static constexpr double spotlightRadius = 8;

    // painter: user space in stage points, origin at the picture's top left, y down. deviceScale: target
    // pixels per stage point.
    static void drawVideoAnnotations(const QList<VideoAnnotation> &annotations, const EditorDocument &stage,
                                     QPainter &painter, const EffectImageProvider &provider,
                                     double deviceScale);
    // The same, keeping the renderer's shadow and mask caches in caches across calls (a view that repaints).
    static void drawVideoAnnotations(const QList<VideoAnnotation> &annotations, const EditorDocument &stage,
                                     QPainter &painter, const EffectImageProvider &provider,
                                     double deviceScale, RenderCaches &caches);

    // (0, 0, picture pixels / scale): the stage in points.
    static QRectF stageRect(const EditorDocument &stage);
    // The rectangle spanned by the shape's start and end points.
    static QRectF spannedRect(const Annotation &shape);
    static bool isEffect(Tool tool) { return tool == Tool::pixelate || tool == Tool::blur; }
};

} // namespace quillo
