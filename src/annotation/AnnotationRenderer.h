// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"
#include "annotation/RenderContext.h"

#include <QImage>
#include <QUuid>

#include <optional>

class QPainter;

namespace quillo {

// The one drawing path for annotations, over QPainter (premultiplied ARGB targets, no widgets). The
// canvas, the composition of a document, every export and the video editor draw through it. No
// instances, no state of its own: its caches are the context's.
class AnnotationRenderer
{
public:
    AnnotationRenderer() = delete;

    // The context's annotations without the one whose id is excluding (the text being edited in
    // place), then its draft unless a stored annotation has the draft's id. Redactions first, then
    // highlighters, then the last spotlight only, then every other kind in list order.
    static void renderAll(RenderContext &context, const std::optional<QUuid> &excluding = std::nullopt);
    // One annotation; leaves the painter's state as it found it.
    static void draw(const Annotation &annotation, RenderContext &context);

    // The mosaic: cells of block pixels (at least 2), each filled with its mean colour shifted by one
    // noise value in -noise ... noise from a xorshift64 generator seeded with seed. Deterministic,
    // opaque, the input's size; none when no bitmap can be made.
    static std::optional<QImage> pixelate(const QImage &image, int block, quint64 seed, int noise);
    // The generator's start for a seed of 0 (xorshift never leaves 0).
    static constexpr quint64 zeroSeedState = 0x9E3779B97F4A7C15ull;

    // The faint 16 pt grid over a secure blur.
    static void drawSecureGrid(QPainter &painter, const QRectF &rect);
};

} // namespace quillo
