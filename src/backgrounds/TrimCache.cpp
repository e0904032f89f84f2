// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/TrimCache.h"

#include "annotation/EditorDocument.h"
#include "backgrounds/BackgroundRenderer.h"

namespace quillo {

template <typename T, typename Compute>
T TrimCache::lookUp(QHash<qint64, T> &table, const QImage &image, Compute compute)
{
    const qint64 key = image.cacheKey();
    if (const auto found = table.constFind(key); found != table.cend())
        return *found;
    ++m_computations;
    const T value = compute();
    if (table.size() >= limit)
        table.clear();
    table.insert(key, value);
    return value;
}

EdgeInsets TrimCache::contentInsets(const EditorDocument &document)
{
    const QImage &image = document.state().image;
    const double scale = document.scale();
    return lookUp(m_trims, image, [&] { return BackgroundRenderer::contentInsets(image, scale); });
}

int TrimCache::matchedGradient(const EditorDocument &document)
{
    const QImage &image = document.state().image;
    return lookUp(m_gradients, image, [&] { return BackgroundRenderer::matchingGradientIndex(image); });
}

} // namespace quillo
