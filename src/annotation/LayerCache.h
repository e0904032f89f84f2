// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"
#include "annotation/AnnotationGeometry.h"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QTransform>

#include <functional>
#include <optional>
#include <span>

class QPainter;

namespace quillo {

// A soft shadow under one drawing step; offset and blur in points, turned into device pixels by the
// target's device scale (y down: a positive offset falls below).
struct Shadow
{
    QColor color;
    QPointF offset;
    double blur = 0;
};

// One step of an annotation's drawing, in image points, and the shadow it casts.
struct LayerPart
{
    std::function<void(QPainter &)> paint;
    std::optional<Shadow> shadow;
};

// Annotations that cast shadows are drawn once into an image of their bounds on the target's own pixel
// grid, shadows blurred in, and that image is blitted on every later redraw: a blur per redraw would
// cost milliseconds per annotation. Bounded by the bytes of the images. Main thread only.
class LayerCache
{
public:
    static constexpr qsizetype defaultCostLimit = 128 * 1024 * 1024;
    // Beyond this many device pixels a layer is not made and the steps are drawn without shadows.
    static constexpr qint64 pixelLimit = 48 * 1024 * 1024;

    // Everything besides the transform that the steps' pixels depend on.
    struct Key
    {
        Annotation annotation;
        AnnotationGeometry::Settings settings;
        double scale = 1;
        double deviceScale = 1;
        int counterNumber = 0;
        qint64 pictureKey = 0;
        // A lens: the document image and the annotations it shows enlarged.
        qint64 imageKey = 0;
        QList<Annotation> beneath;

        bool operator==(const Key &) const = default;
    };

    explicit LayerCache(qsizetype costLimit = defaultCostLimit);

    // When to keep a layer: for shadows only, or always (steps that are costly to draw again).
    enum class Keep { shadowed, always };

    // Draws the steps in order. area: the points the steps paint (the shadows' reach is added here).
    // Steps that need no layer go straight to the painter.
    void draw(QPainter &painter, const Key &key, const QRectF &area, std::span<const LayerPart> parts,
              Keep keep = Keep::shadowed);

    // A piece of a layer that holds ink, at its place in the layer's pixels.
    struct Tile
    {
        QPoint at;
        QImage image;
    };

    // How many layers were made (not served from the cache) so far.
    int rendered() const { return m_rendered; }
    qsizetype totalCost() const { return m_cache.totalCost(); }

private:
    struct Entry
    {
        Key key;
        // The target transform's linear part and its offset from the layer's whole-pixel origin: a
        // layer serves again after any whole-pixel move.
        QTransform local;
        QSize size;
        qreal ratio;
        QList<Tile> tiles;
    };

    QList<Tile> render(QSize size, const QTransform &local, std::span<const LayerPart> parts,
                       double deviceScale);

    QCache<QUuid, Entry> m_cache;
    // Reused between layers (see cleared()).
    QImage m_canvas;
    QImage m_part;
    int m_rendered = 0;
};

} // namespace quillo
