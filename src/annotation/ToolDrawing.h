// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"

#include <QColor>
#include <QFont>

class QPaintDevice;

namespace quillo {

struct RenderContext;

// The drawing of each tool: the drawing column of AnnotationGeometry's tool rows. Each function draws
// one annotation in image points into the context's painter; AnnotationRenderer::draw saves and
// restores the painter around it.
class ToolDrawing
{
public:
    ToolDrawing() = delete;

    static void nothing(const Annotation &, RenderContext &);
    static void rect(const Annotation &a, RenderContext &ctx);
    static void filledRect(const Annotation &a, RenderContext &ctx);
    static void ellipse(const Annotation &a, RenderContext &ctx);
    static void line(const Annotation &a, RenderContext &ctx);
    static void arrow(const Annotation &a, RenderContext &ctx);
    static void text(const Annotation &a, RenderContext &ctx);
    static void counter(const Annotation &a, RenderContext &ctx);
    static void highlighter(const Annotation &a, RenderContext &ctx);
    static void pencil(const Annotation &a, RenderContext &ctx);
    static void redaction(const Annotation &a, RenderContext &ctx);
    static void spotlight(const Annotation &a, RenderContext &ctx);
    static void lens(const Annotation &a, RenderContext &ctx);
    static void measure(const Annotation &a, RenderContext &ctx);
    static void sticker(const Annotation &a, RenderContext &ctx);
    static void picture(const Annotation &a, RenderContext &ctx);

    // 0xRRGGBB, opaque.
    static QColor colorOf(quint32 rgb);
    // The colour of a text annotation's glyphs: its ink, or white on a filled label (near-black on a
    // white one).
    static QColor textColor(const Annotation &a);
    // Fonts are sized in points, one point per unit of image space, on any paint device.
    static QFont onDevice(const QFont &font, const QPaintDevice *device);
};

} // namespace quillo
