// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

#include <QImage>
#include <QList>
#include <QRect>

namespace quillo {

class EffectCache;

// A screenshot with its redactions burnt in at the screenshot's own resolution. Whatever resamples a
// picture later (an export at another size, the lens) blends each pixel with its neighbours: done on
// the redacted pixels, only redacted pixels can bleed past a box's edge; done on the original, the
// covered edge pixels would show outside it.
class RedactedPixels
{
public:
    RedactedPixels() = delete;

    // Whether any of the annotations is a redaction.
    static bool any(const QList<Annotation> &annotations);
    // The pixels of image inside area (image pixels) with every pixel a redaction touches replaced by its
    // patch. A redaction whose patch cannot be made is filled with failedFill: never the original. The
    // image itself when area is all of it and nothing is redacted; a null image when area misses it.
    static QImage of(const QImage &image, const QList<Annotation> &annotations, double scale,
                     EffectCache &effects, const QRect &area);
    static QImage of(const QImage &image, const QList<Annotation> &annotations, double scale,
                     EffectCache &effects)
    {
        return of(image, annotations, scale, effects, image.rect());
    }

    static constexpr QRgb failedFill = 0xFF808080u;
};

} // namespace quillo
