// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/RenderContext.h"

#include "annotation/EditorDocument.h"

namespace quillo {

RenderContext RenderContext::of(QPainter &painter, const EditorDocument &document, RenderCaches &caches,
                                double deviceScale, std::optional<Annotation> draft)
{
    RenderContext context;
    context.painter = &painter;
    context.state = &document.state();
    context.scale = document.scale();
    context.images = &document.images();
    context.settings = document.settings().render;
    context.deviceScale = deviceScale;
    context.draft = std::move(draft);
    context.caches = &caches;
    return context;
}

} // namespace quillo
