// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/AlphaMaskCache.h"

#include "imaging/ImageOps.h"

namespace quillo {

std::optional<QImage> AlphaMaskCache::mask(const QImage &image)
{
    const auto found = m_masks.constFind(image.cacheKey());
    if (found != m_masks.cend())
        return *found;
    std::optional<QImage> made = makeMask(image);
    if (m_masks.size() >= limit)
        m_masks.clear();
    m_masks.insert(image.cacheKey(), made);
    return made;
}

std::optional<QImage> AlphaMaskCache::makeMask(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return std::nullopt;
    const std::optional<ImageOps::Bitmap> bitmap = ImageOps::bitmap(image);
    if (!bitmap || bitmap->width == 0 || bitmap->height == 0)
        return std::nullopt;
    QImage mask(bitmap->width, bitmap->height, QImage::Format_Alpha8);
    if (mask.isNull())
        return std::nullopt;
    bool opaque = true;
    const auto *rgba = reinterpret_cast<const uchar *>(bitmap->data.constData());
    for (int y = 0; y < bitmap->height; ++y) {
        uchar *row = mask.scanLine(y);
        const uchar *source = rgba + qsizetype(y) * bitmap->width * 4;
        for (int x = 0; x < bitmap->width; ++x) {
            row[x] = source[4 * x + 3];
            opaque = opaque && row[x] == 255;
        }
    }
    if (opaque)
        return std::nullopt;
    return mask;
}

} // namespace quillo
