// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/EffectCache.h"

#include "annotation/AnnotationRenderer.h"
#include "annotation/PixelRect.h"
#include "imaging/FastBlur.h"
#include "imaging/ImageOps.h"

namespace quillo {

namespace {

QString keyOf(const Annotation &a, const QRect &pixels)
{
    return QStringLiteral("%1|%2|%3|%4,%5,%6,%7")
        .arg(enumLabel(a.tool), enumLabel(a.blurMode), QString::number(a.seed))
        .arg(pixels.x())
        .arg(pixels.y())
        .arg(pixels.width())
        .arg(pixels.height());
}

std::optional<QImage> makePatch(const Annotation &a, const QImage &crop, double scale)
{
    if (const auto mosaic = EffectCache::mosaicOf(a, scale))
        return AnnotationRenderer::pixelate(crop, mosaic->block, a.seed, mosaic->noise);
    // Edge pixels extend outward, so the patch's border does not fade towards transparency.
    QImage blurred =
        FastBlur::gaussian(ImageOps::inSRgb(crop), EffectCache::blurSigma(scale), FastBlur::Edges::clamp);
    if (blurred.isNull() || blurred.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    return blurred;
}

} // namespace

EffectCache::EffectCache(qsizetype costLimit)
{
    m_cache.setMaxCost(costLimit);
}

std::optional<EffectCache::Mosaic> EffectCache::mosaicOf(const Annotation &a, double scale)
{
    if (a.tool == Tool::pixelate)
        return Mosaic{int(10 * scale), 12};
    if (a.tool == Tool::blur && a.blurMode == BlurMode::secure)
        return Mosaic{int(16 * scale), 10};
    return std::nullopt;
}

std::optional<EffectCache::Patch> EffectCache::patch(const Annotation &a, const QImage &image, double scale)
{
    if (image.isNull() || !(scale > 0))
        return std::nullopt;
    const QRectF imageRect(0, 0, image.width() / scale, image.height() / scale);
    const QRectF g = QRectF(a.start, a.end).normalized().intersected(imageRect);
    if (g.width() < 1 || g.height() < 1)
        return std::nullopt;
    // Keyed by the pixels the patch covers (not whole points): a patch is drawn over its own pixels, so
    // one cut for other pixels would leave a strip of the original showing after a small move.
    const QRect pixels = pixelsOutward(g, scale).intersected(image.rect());
    const QString key = keyOf(a, pixels);
    if (const Entry *entry = m_cache.object(a.id);
        entry && entry->source == image.cacheKey() && entry->key == key)
        return entry->patch;

    const std::optional<QImage> crop = ImageOps::crop(image, pixels);
    if (!crop)
        return std::nullopt;
    ++m_computed;
    std::optional<Patch> result;
    if (std::optional<QImage> made = makePatch(a, *crop, scale))
        result = Patch{*made, pixels};
    const qsizetype cost = result ? result->image.sizeInBytes() : 0;
    m_cache.insert(a.id, new Entry{image.cacheKey(), key, result}, cost);
    return result;
}

} // namespace quillo
