// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoExportPlan.h"

#include "annotation/AnnotationGeometry.h"
#include "annotation/EditorDocument.h"
#include "video/VideoAnnotationDrawing.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace

int VideoExportPlan::frameRate(double nominal)
{
    if (!(nominal > 0))
        return 30;
    return int(std::clamp(std::round(nominal), 15.0, 60.0));
}

MovieSettings::Container VideoExportPlan::container(const QString &sourcePath)
{
    return QFileInfo(sourcePath).suffix().toLower() == QLatin1String("mov") ? MovieSettings::Container::mov
                                                                            : MovieSettings::Container::mp4;
}

QString VideoExportPlan::outputFileName(const QString &sourcePath)
{
    const QFileInfo info(sourcePath);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    const QString extension = container(sourcePath) == MovieSettings::Container::mov ? QStringLiteral("mov")
                                                                                     : QStringLiteral("mp4");
    return base + QStringLiteral(" annotated.") + extension;
}

int VideoExportPlan::frameCount(double duration, int rate)
{
    // A frame whose time falls within a microsecond of the end is rounding, not a frame of its own.
    return std::max(1, int(std::ceil(duration * rate - 1e-6)));
}

QList<VideoExportPlan::SpotlightInterval>
VideoExportPlan::spotlightIntervals(const QList<VideoAnnotation> &annotations, double rangeStart,
                                    double rangeDuration)
{
    QList<double> times;
    QList<VideoAnnotation> spotlights;
    for (const VideoAnnotation &annotation : annotations) {
        if (annotation.shape.tool != Tool::spotlight)
            continue;
        spotlights.append(annotation);
        for (const double t : {annotation.start, annotation.end})
            times.append(std::min(std::max(t - rangeStart, 0.0), rangeDuration));
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    QList<SpotlightInterval> intervals;
    for (qsizetype i = 0; i + 1 < times.size(); ++i) {
        const double a = times[i];
        const double b = times[i + 1];
        const double middle = (a + b) / 2 + rangeStart;
        SpotlightInterval interval{a, b, {}};
        for (const VideoAnnotation &spotlight : spotlights) {
            if (spotlight.start <= middle && middle <= spotlight.end)
                interval.spotlights.append(spotlight);
        }
        if (!interval.spotlights.isEmpty())
            intervals.append(interval);
    }
    return intervals;
}

QRectF VideoExportPlan::overlayRect(const Annotation &shape, const EditorDocument &stage)
{
    const QRectF picture = VideoAnnotationDrawing::stageRect(stage);
    if (shape.tool == Tool::spotlight)
        return picture;
    const QRectF bounds = AnnotationGeometry::bounds(shape, stage.scale(), stage.settings().render);
    return bounds.adjusted(-overlayMargin, -overlayMargin, overlayMargin, overlayMargin).intersected(picture);
}

QList<VideoEffects::Effect> VideoExportPlan::effects(const QList<VideoAnnotation> &annotations,
                                                     double rangeStart)
{
    QList<VideoEffects::Effect> effects;
    for (const VideoAnnotation &annotation : annotations) {
        const Annotation &shape = annotation.shape;
        if (!VideoAnnotationDrawing::isEffect(shape.tool))
            continue;
        effects.append({shape.tool == Tool::pixelate, VideoAnnotationDrawing::spannedRect(shape), shape.seed,
                        annotation.start - rangeStart, annotation.end - rangeStart});
    }
    return effects;
}

QList<VideoEffects::Overlay> VideoExportPlan::overlays(const QList<VideoAnnotation> &annotations,
                                                       const EditorDocument &stage, const QSize &render,
                                                       double rangeStart, double rangeDuration)
{
    const QRectF picture = VideoAnnotationDrawing::stageRect(stage);
    const double k = render.width() / std::max(picture.width(), 1.0);
    QList<VideoEffects::Overlay> overlays;
    for (const SpotlightInterval &interval : spotlightIntervals(annotations, rangeStart, rangeDuration)) {
        QImage image = transparentImage(render);
        if (image.isNull())
            continue;
        QPainter painter(&image);
        painter.scale(k, k);
        VideoAnnotationDrawing::drawVideoAnnotations(interval.spotlights, stage, painter, {}, k);
        painter.end();
        overlays.append({image, QPoint(0, 0), interval.start, interval.end});
    }
    for (const VideoAnnotation &annotation : annotations) {
        const Tool tool = annotation.shape.tool;
        if (VideoAnnotationDrawing::isEffect(tool) || tool == Tool::spotlight)
            continue;
        const double start = std::max(annotation.start - rangeStart, 0.0);
        const double end = std::min(annotation.end - rangeStart, rangeDuration);
        const QRectF rect = overlayRect(annotation.shape, stage);
        if (!(start < end) || rect.isEmpty())
            continue;
        // The overlay covers whole pixels of the render; the drawing keeps its place by the fraction.
        const QPoint origin(int(std::floor(k * rect.left())), int(std::floor(k * rect.top())));
        const QSize size(int(std::ceil(k * rect.right())) - origin.x(),
                         int(std::ceil(k * rect.bottom())) - origin.y());
        if (size.width() < 1 || size.height() < 1)
            continue;
        QImage image = transparentImage(size);
        if (image.isNull())
            continue;
        QPainter painter(&image);
        painter.translate(-origin);
        painter.scale(k, k);
        VideoAnnotationDrawing::drawVideoAnnotations({annotation}, stage, painter, {}, k);
        painter.end();
        overlays.append({image, origin, start, end});
    }
    return overlays;
}

} // namespace quillo
