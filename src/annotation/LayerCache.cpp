// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/LayerCache.h"

#include "imaging/FastBlur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillo {

namespace {

// A Gaussian whose visible reach matches a shadow of this blur radius.
double sigmaOf(const Shadow &shadow, double deviceScale)
{
    return shadow.blur / 2 * deviceScale;
}

double reachOf(std::span<const LayerPart> parts, double deviceScale)
{
    double reach = 2; // antialiasing
    for (const LayerPart &part : parts) {
        if (part.shadow) {
            const double offset =
                std::max(std::abs(part.shadow->offset.x()), std::abs(part.shadow->offset.y()));
            reach = std::max(reach, 3 * sigmaOf(*part.shadow, deviceScale) + offset * deviceScale + 2);
        }
    }
    return reach;
}

// The top-left part of a scratch image, as an image of its own on the same pixels, cleared. The
// scratch only grows: fresh pixels for every layer would cost a page fault per 4 KiB.
QImage cleared(QImage &scratch, QSize size)
{
    if (scratch.width() < size.width() || scratch.height() < size.height())
        scratch = QImage(std::max(scratch.width(), size.width()), std::max(scratch.height(), size.height()),
                         QImage::Format_ARGB32_Premultiplied);
    QImage view(scratch.bits(), size.width(), size.height(), scratch.bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::transparent);
    return view;
}

// Calls paint with every side x side tile of image (the last ones smaller) that holds any ink: a long
// diagonal callout leaves most of its box empty, and work on empty tiles is wasted.
template <typename Paint> void forEachInkedTile(const QImage &image, int side, Paint paint)
{
    for (int y0 = 0; y0 < image.height(); y0 += side) {
        for (int x0 = 0; x0 < image.width(); x0 += side) {
            const QRect r = QRect(x0, y0, side, side).intersected(image.rect());
            bool inked = false;
            for (int y = r.top(); y <= r.bottom() && !inked; ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = r.left(); x <= r.right() && !inked; ++x)
                    inked = qAlpha(row[x]) != 0;
            }
            if (inked)
                paint(r);
        }
    }
}

// Mean alpha of each factor x factor block.
QImage reducedCoverage(const QImage &layer, int factor)
{
    const int width = (layer.width() + factor - 1) / factor;
    const int height = (layer.height() + factor - 1) / factor;
    QImage reduced(width, height, QImage::Format_Alpha8);
    std::vector<int> sums(static_cast<size_t>(width));
    for (int y0 = 0; y0 < layer.height(); y0 += factor) {
        std::fill(sums.begin(), sums.end(), 0);
        const int rows = std::min(factor, layer.height() - y0);
        for (int y = y0; y < y0 + rows; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
            for (int x = 0; x < layer.width(); ++x)
                sums[size_t(x / factor)] += qAlpha(row[x]);
        }
        uchar *out = reduced.scanLine(y0 / factor);
        for (int x = 0; x < width; ++x)
            out[x] = uchar(sums[size_t(x)] / (rows * std::min(factor, layer.width() - x * factor)));
    }
    return reduced;
}

struct ReducedShadow
{
    QImage image;
    int factor;
};

// The shape's coverage, blurred and tinted, at a fraction of the layer's resolution: a soft shadow
// loses nothing to it, and the blur touches a ninth of the pixels or fewer.
ReducedShadow shadowOf(const QImage &layer, const Shadow &shadow, double deviceScale)
{
    const double sigma = sigmaOf(shadow, deviceScale);
    const int factor = std::max(1, int(sigma / 2));
    const QImage coverage =
        FastBlur::gaussian(reducedCoverage(layer, factor), sigma / factor, FastBlur::Edges::transparent);
    QImage tinted(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb colour = shadow.color.rgba();
    const int alpha = qAlpha(colour);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar *in = coverage.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(tinted.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x)
            out[x] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), in[x] * alpha / 255));
    }
    return {tinted, factor};
}

// Copied out, so that the cache keeps (and a redraw blits) the inked tiles only.
QList<LayerCache::Tile> inkedTiles(const QImage &image)
{
    QList<LayerCache::Tile> tiles;
    forEachInkedTile(image, 64, [&](const QRect &r) { tiles.append({r.topLeft(), image.copy(r)}); });
    return tiles;
}

} // namespace

QList<LayerCache::Tile> LayerCache::render(QSize size, const QTransform &local,
                                           std::span<const LayerPart> parts, double deviceScale)
{
    QImage canvas = cleared(m_canvas, size);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    for (const LayerPart &part : parts) {
        if (!part.shadow) {
            painter.save();
            painter.setTransform(local);
            part.paint(painter);
            painter.restore();
            continue;
        }
        QImage layer = cleared(m_part, size);
        {
            QPainter partPainter(&layer);
            partPainter.setRenderHints(painter.renderHints());
            partPainter.setTransform(local);
            part.paint(partPainter);
        }
        const QPointF offset = part.shadow->offset * deviceScale;
        const ReducedShadow shadow = shadowOf(layer, *part.shadow, deviceScale);
        forEachInkedTile(shadow.image, 32, [&](const QRect &r) {
            const QRectF target(offset + QPointF(r.topLeft()) * shadow.factor,
                                QSizeF(r.size()) * shadow.factor);
            painter.drawImage(target, shadow.image, r);
        });
        forEachInkedTile(layer, 64, [&](const QRect &r) { painter.drawImage(r.topLeft(), layer, r); });
    }
    painter.end();
    return inkedTiles(canvas);
}

LayerCache::LayerCache(qsizetype costLimit)
{
    m_cache.setMaxCost(costLimit);
}

void LayerCache::draw(QPainter &painter, const Key &key, const QRectF &area, std::span<const LayerPart> parts,
                      Keep keep)
{
    const bool shadowed = keep == Keep::always || std::any_of(parts.begin(), parts.end(),
                                                              [](const LayerPart &p) { return p.shadow; });
    const QTransform device = painter.deviceTransform();
    const double reach = reachOf(parts, key.deviceScale);
    const QRectF bounds = device.mapRect(area).adjusted(-reach, -reach, reach, reach);
    const QPoint origin(int(std::floor(bounds.left())), int(std::floor(bounds.top())));
    const QSize size(int(std::ceil(bounds.right())) - origin.x(),
                     int(std::ceil(bounds.bottom())) - origin.y());
    if (!shadowed || size.isEmpty() || qint64(size.width()) * size.height() > pixelLimit) {
        for (const LayerPart &part : parts) {
            painter.save();
            part.paint(painter);
            painter.restore();
        }
        return;
    }

    const QTransform local = device * QTransform::fromTranslate(-origin.x(), -origin.y());
    const qreal ratio = painter.device()->devicePixelRatio();
    QList<Tile> tiles;
    if (const Entry *entry = m_cache.object(key.annotation.id);
        entry && entry->key == key && entry->local == local && entry->size == size && entry->ratio == ratio) {
        tiles = entry->tiles;
    } else {
        ++m_rendered;
        tiles = render(size, local, parts, key.deviceScale);
        // Marked once here: changing the ratio of a shared tile later would copy its pixels.
        for (Tile &tile : tiles)
            tile.image.setDevicePixelRatio(ratio);
        qsizetype cost = 0;
        for (const Tile &tile : std::as_const(tiles))
            cost += tile.image.sizeInBytes();
        // A layer larger than the whole cache is refused (and dropped) by insert; the local copy draws.
        m_cache.insert(key.annotation.id, new Entry{key, local, size, ratio, tiles}, cost);
    }
    // Drawn pixel for pixel onto the grid it was rendered on. What remains after a reset (the pixel ratio and
    // a child widget's offset in its window) is undone too, or the offset would count twice.
    painter.save();
    painter.resetTransform();
    painter.setWorldTransform(painter.deviceTransform().inverted());
    for (const Tile &tile : std::as_const(tiles))
        painter.drawImage(QRectF(origin + tile.at, tile.image.size()), tile.image);
    painter.restore();
}

} // namespace quillo
