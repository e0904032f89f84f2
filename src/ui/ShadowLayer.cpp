// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ShadowLayer.h"

#include "ui/ShadowMask.h"

#include <QCache>
#include <QImage>
#include <QPainterPath>
#include <cmath>

namespace quillo {

namespace {

// How far a blurred mask differs along an edge: the corner arc reaches cornerRadius into the shape and
// three box passes spread it by three half widths, with a pixel to spare for antialiasing.
int cornerReach(qreal cornerRadius, qreal radius)
{
    const int halfWidth = qMax(1, int(std::lround(radius / 2)));
    return int(std::ceil(cornerRadius)) + 3 * halfWidth + 2;
}

// The blurred mask in the layer's black, kept: a panel repaints its shadow with every frame it takes part
// in. Bounded by bytes; the nine-patch masks are small, so even many panels fit.
QImage tintedMask(QSizeF size, qreal cornerRadius, qreal radius, qreal opacity)
{
    static QCache<QString, QImage> cache(8 * 1024); // KiB
    const int alpha = qRound(255 * opacity);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(radius)
                            .arg(alpha);
    if (QImage *hit = cache.object(key))
        return *hit;
    const QImage mask = shadowMask(size, cornerRadius, radius);
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(0, 0, mask);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), QColor(0, 0, 0, alpha));
    }
    cache.insert(key, new QImage(tinted), int(std::max<qsizetype>(1, tinted.sizeInBytes() / 1024)));
    return tinted;
}

// The three spans of one axis of a nine-patch: the source's head and tail are drawn as they are and its
// one middle line is stretched over the rest of the target.
struct Spans
{
    int head = 0;
    int sourceMiddle = 0;
    int targetMiddle = 0;
    int tail = 0;
};

Spans spans(int sourceLength, int targetLength, int head)
{
    if (sourceLength == targetLength)
        return {sourceLength, 0, 0, 0};
    return {head, 1, targetLength - sourceLength + 1, sourceLength - head - 1};
}

void drawNinePatch(QPainter &painter, const QImage &source, const QPointF &origin, const Spans &columns,
                   const Spans &rows)
{
    const int sourceX[] = {0, columns.head, columns.head + columns.sourceMiddle};
    const int sourceW[] = {columns.head, columns.sourceMiddle, columns.tail};
    const int targetX[] = {0, columns.head, columns.head + columns.targetMiddle};
    const int targetW[] = {columns.head, columns.targetMiddle, columns.tail};
    const int sourceY[] = {0, rows.head, rows.head + rows.sourceMiddle};
    const int sourceH[] = {rows.head, rows.sourceMiddle, rows.tail};
    const int targetY[] = {0, rows.head, rows.head + rows.targetMiddle};
    const int targetH[] = {rows.head, rows.targetMiddle, rows.tail};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (sourceW[column] <= 0 || sourceH[row] <= 0)
                continue;
            // The middle lies a corner's reach inside the shape, where the blur is one flat colour: a fill
            // costs a fraction of stretching a pixel over the whole shape.
            if (row == 1 && column == 1) {
                painter.fillRect(
                    QRectF(origin + QPointF(targetX[1], targetY[1]), QSizeF(targetW[1], targetH[1])),
                    source.pixelColor(sourceX[1], sourceY[1]));
                continue;
            }
            painter.drawImage(QRectF(origin + QPointF(targetX[column], targetY[row]),
                                     QSizeF(targetW[column], targetH[row])),
                              source, QRectF(sourceX[column], sourceY[row], sourceW[column], sourceH[row]));
        }
    }
}

} // namespace

QMargins shadowMargins(const QList<ShadowLayer> &layers)
{
    QMargins room;
    for (const ShadowLayer &layer : layers) {
        // The mask of a layer reaches two radii (one blur) beyond the shape; see shadowMask().
        const int spread = int(std::ceil(layer.blur));
        const int below = int(std::ceil(layer.blur + std::max(0.0, layer.y)));
        const int above = int(std::ceil(std::max(0.0, layer.blur - std::max(0.0, layer.y))));
        room.setLeft(std::max(room.left(), spread));
        room.setRight(std::max(room.right(), spread));
        room.setTop(std::max(room.top(), above));
        room.setBottom(std::max(room.bottom(), below));
    }
    return room;
}

void paintStackedShadows(QPainter &painter, const QRectF &shape, qreal cornerRadius,
                         const QList<ShadowLayer> &layers)
{
    // A shadow depends only on its corners and blur: along the edges it is the same line repeated. So the
    // blur is done once for a shape just big enough to hold its corners, and stretched between them; a
    // zoomed pin then costs a few draws, not a fresh blur of its whole size.
    const QSize whole(int(std::ceil(shape.width())), int(std::ceil(shape.height())));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false); // the patches meet on whole pixels
    for (const ShadowLayer &layer : layers) {
        const qreal radius = layer.blur / 2;
        const int margin = int(std::ceil(radius * 2));
        const int reach = cornerReach(cornerRadius, radius);
        const QSize patch(std::min(whole.width(), 2 * reach + 1), std::min(whole.height(), 2 * reach + 1));
        // The fraction of the shape's size stays at its far edges, as it is in the whole mask.
        const QSizeF patchShape(shape.width() - (whole.width() - patch.width()),
                                shape.height() - (whole.height() - patch.height()));
        const QImage tinted = tintedMask(patchShape, cornerRadius, radius, layer.opacity);
        const QPointF origin(shape.left() - margin, shape.top() - margin + layer.y);
        drawNinePatch(painter, tinted, origin,
                      spans(tinted.width(), whole.width() + 2 * margin, margin + reach),
                      spans(tinted.height(), whole.height() + 2 * margin, margin + reach));
    }
    painter.restore();
}

} // namespace quillo
