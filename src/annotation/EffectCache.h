// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

#include <QCache>
#include <QImage>
#include <QRect>
#include <QUuid>

#include <optional>

namespace quillo {

// The pictures that pixelate and blur annotations lay over the screenshot, one per annotation, cut
// from the annotation's own pixels only. Bounded by the bytes of the patches; an entry is used again
// only for the same image object, tool, mode, seed and pixel rectangle. Main thread only.
class EffectCache
{
public:
    static constexpr qsizetype defaultCostLimit = 300 * 1024 * 1024;

    struct Patch
    {
        QImage image;
        // Where the patch lies in image pixels: it covers every pixel the annotation touches.
        QRect pixels;
    };

    explicit EffectCache(qsizetype costLimit = defaultCostLimit);

    // None for a rectangle under 1 x 1 pt inside the image, or when no patch can be made.
    std::optional<Patch> patch(const Annotation &annotation, const QImage &image, double scale);

    // Mosaic cell side and noise, or none for a smooth blur (tool pixelate or blur).
    struct Mosaic
    {
        int block;
        int noise;
    };
    static std::optional<Mosaic> mosaicOf(const Annotation &annotation, double scale);
    // Sigma in pixels of the smooth blur.
    static double blurSigma(double scale) { return 6 * scale; }

    // How many patches were computed (not served from the cache) so far.
    int computed() const { return m_computed; }
    qsizetype totalCost() const { return m_cache.totalCost(); }

private:
    struct Entry
    {
        qint64 source;
        QString key;
        std::optional<Patch> patch;
    };
    QCache<QUuid, Entry> m_cache;
    int m_computed = 0;
};

} // namespace quillo
