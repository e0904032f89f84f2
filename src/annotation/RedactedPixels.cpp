// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/RedactedPixels.h"

#include "annotation/EffectCache.h"
#include "annotation/PixelRect.h"

#include <QPainter>

#include <algorithm>

namespace quillo {

bool RedactedPixels::any(const QList<Annotation> &annotations)
{
    return std::any_of(annotations.cbegin(), annotations.cend(),
                       [](const Annotation &a) { return isRedaction(a.tool); });
}

QImage RedactedPixels::of(const QImage &image, const QList<Annotation> &annotations, double scale,
                          EffectCache &effects, const QRect &area)
{
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty() || !(scale > 0))
        return {};
    if (!any(annotations))
        return inside == image.rect() ? image : image.copy(inside);
    QImage pixels = image.copy(inside).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return {};
    QPainter painter(&pixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.translate(-inside.topLeft());
    const QRectF imagePoints(0, 0, image.width() / scale, image.height() / scale);
    for (const Annotation &a : annotations) {
        if (!isRedaction(a.tool))
            continue;
        const QRect touched =
            pixelsOutward(QRectF(a.start, a.end).normalized().intersected(imagePoints), scale)
                .intersected(inside);
        if (touched.isEmpty())
            continue;
        if (const std::optional<EffectCache::Patch> patch = effects.patch(a, image, scale))
            painter.drawImage(patch->pixels.topLeft(), patch->image);
        else
            painter.fillRect(touched, QColor::fromRgba(failedFill));
    }
    return pixels;
}

} // namespace quillo
