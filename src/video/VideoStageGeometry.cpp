// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoStageGeometry.h"

#include "annotation/AnnotationGeometry.h"
#include "annotation/EditorDocument.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationDrawing.h"

#include <QLineF>

#include <algorithm>

namespace quillo {

VideoStageGeometry::VideoStageGeometry(const QRectF &videoRect, double stageWidth)
    : m_rect(videoRect), m_scale(stageWidth > 0 && videoRect.width() > 0 ? videoRect.width() / stageWidth : 1)
{
}

QRectF VideoStageGeometry::videoRect(const std::optional<QRectF> &playerPicture, const QSizeF &pictureSize,
                                     const QSizeF &bounds)
{
    if (playerPicture && playerPicture->width() > 0)
        return *playerPicture;
    const double w = pictureSize.width();
    const double h = pictureSize.height();
    if (w <= 0 || h <= 0)
        return {};
    const double f = std::min(bounds.width() / w, bounds.height() / h);
    return {(bounds.width() - w * f) / 2, (bounds.height() - h * f) / 2, w * f, h * f};
}

VideoStageGeometry::ToolGroup VideoStageGeometry::groupOf(Tool tool)
{
    switch (tool) {
    case Tool::rect:
    case Tool::pixelate:
    case Tool::blur:
    case Tool::spotlight:
        return ToolGroup::box;
    case Tool::arrow:
        return ToolGroup::arrow;
    case Tool::text:
        return ToolGroup::text;
    default:
        return ToolGroup::other;
    }
}

QPointF VideoStageGeometry::toView(QPointF stage) const
{
    return {m_rect.left() + m_scale * stage.x(), m_rect.top() + m_scale * stage.y()};
}

QPointF VideoStageGeometry::toStage(QPointF view) const
{
    return {(view.x() - m_rect.left()) / m_scale, (view.y() - m_rect.top()) / m_scale};
}

QRectF VideoStageGeometry::toView(const QRectF &stage) const
{
    return {toView(stage.topLeft()), QSizeF(stage.width() * m_scale, stage.height() * m_scale)};
}

QPointF VideoStageGeometry::corner(const QRectF &rect, int index)
{
    switch (index % 4) {
    case 0:
        return rect.topLeft();
    case 1:
        return rect.topRight();
    case 2:
        return rect.bottomRight();
    default:
        return rect.bottomLeft();
    }
}

QRectF VideoStageGeometry::textBox(const Annotation &shape)
{
    const QSizeF size = AnnotationGeometry::textSize(shape);
    return {shape.start, QSizeF(size.width() + 12, size.height() + 6)};
}

QList<QPointF> VideoStageGeometry::handlePoints(const Annotation &shape) const
{
    switch (groupOf(shape.tool)) {
    case ToolGroup::box: {
        const QRectF spanned = toView(VideoAnnotationDrawing::spannedRect(shape));
        return {corner(spanned, 0), corner(spanned, 1), corner(spanned, 2), corner(spanned, 3)};
    }
    case ToolGroup::arrow:
        return {toView(shape.start), toView(shape.end)};
    default:
        return {};
    }
}

std::optional<std::pair<VideoAnnotation, VideoStageGeometry::Handle>>
VideoStageGeometry::handleAt(const VideoAnnotationDocument &doc, QPointF q) const
{
    const std::optional<VideoAnnotation> selected = doc.annotation(doc.selection());
    if (!selected || !doc.isShown(*selected))
        return std::nullopt;
    const QList<QPointF> points = handlePoints(selected->shape);
    const bool arrow = groupOf(selected->shape.tool) == ToolGroup::arrow;
    for (int i = 0; i < points.size(); ++i) {
        if (QLineF(points.at(i), q).length() <= handleReach) {
            const Handle handle = arrow ? Handle{i == 0 ? HandleKind::start : HandleKind::end, 0}
                                        : Handle{HandleKind::corner, i};
            return std::pair{*selected, handle};
        }
    }
    return std::nullopt;
}

std::optional<VideoAnnotation> VideoStageGeometry::annotationAt(const VideoAnnotationDocument &doc,
                                                                QPointF q) const
{
    const EditorDocument *stage = doc.stage();
    if (!stage)
        return std::nullopt;
    const QPointF p = toStage(q);
    const double tolerance = hitTolerance / m_scale;
    const AnnotationGeometry::Settings &settings = stage->settings().render;
    const auto hits = [&](const VideoAnnotation &a) {
        return AnnotationGeometry::hitTest(a.shape, stage->scale(), p, tolerance, settings);
    };
    const QList<VideoAnnotation> visible = doc.visibleAnnotations();
    const std::optional<VideoAnnotation> selected = doc.annotation(doc.selection());
    if (selected && selected->isVisible(doc.time()) && hits(*selected))
        return selected;
    QList<VideoAnnotation> ordered;
    std::copy_if(visible.cbegin(), visible.cend(), std::back_inserter(ordered),
                 [](const VideoAnnotation &a) { return a.shape.tool != Tool::spotlight; });
    std::copy_if(visible.cbegin(), visible.cend(), std::back_inserter(ordered),
                 [](const VideoAnnotation &a) { return a.shape.tool == Tool::spotlight; });
    for (auto it = ordered.crbegin(); it != ordered.crend(); ++it) {
        if (hits(*it))
            return *it;
    }
    return std::nullopt;
}

} // namespace quillo
