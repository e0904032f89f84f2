// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/VideoAnnotation.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quillo {

class VideoAnnotationDocument;

// Where the movie's picture lies on the stage and how stage points map to the view, and what a view point
// hits there. Worked out afresh for every paint and event from plain values; nothing is cached.
class VideoStageGeometry
{
public:
    // Corners 0...3 name (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY) of the spanned rectangle.
    enum class HandleKind { corner, start, end };
    struct Handle
    {
        HandleKind kind = HandleKind::corner;
        int corner = 0;
        bool operator==(const Handle &) const = default;
    };
    // How an annotation is grabbed and outlined when selected.
    enum class ToolGroup { box, arrow, text, other };

    static constexpr double handleReach = 8;  // view points
    static constexpr double hitTolerance = 4; // view points

    VideoStageGeometry(const QRectF &videoRect, double stageWidth);

    // The player's picture rectangle in the view when it knows one (width > 0); else the picture of
    // pictureSize fitted into the view's bounds; else the zero rectangle.
    static QRectF videoRect(const std::optional<QRectF> &playerPicture, const QSizeF &pictureSize,
                            const QSizeF &bounds);
    static ToolGroup groupOf(Tool tool);

    const QRectF &rect() const { return m_rect; }
    // View points per stage point; 1 for a stage without width.
    double scale() const { return m_scale; }
    QPointF toView(QPointF stage) const;
    QPointF toStage(QPointF view) const;
    QRectF toView(const QRectF &stage) const;

    // The selected annotation's handle under q (view points), when it is visible at the playhead.
    std::optional<std::pair<VideoAnnotation, Handle>> handleAt(const VideoAnnotationDocument &doc,
                                                               QPointF q) const;
    // The annotation under q: the selected one first, then spotlights (latest first), then the others
    // (latest first).
    std::optional<VideoAnnotation> annotationAt(const VideoAnnotationDocument &doc, QPointF q) const;
    // The view points of an annotation's handles, in handle order.
    QList<QPointF> handlePoints(const Annotation &shape) const;
    // The stage box of a text annotation: its text with 6 by 3 points of padding.
    static QRectF textBox(const Annotation &shape);
    static QPointF corner(const QRectF &rect, int index);

private:
    QRectF m_rect;
    double m_scale;
};

} // namespace quillo
