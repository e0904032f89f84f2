// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryThumbnail.h"

#include "imaging/ImageOps.h"

#include <algorithm>
#include <cmath>

namespace quillo::HistoryThumbnail {

QSize size(QSize pixels)
{
    const int longer = std::max(pixels.width(), pixels.height());
    if (longer <= 0)
        return {0, 0};
    const double factor = std::min(double(longestSide) / longer, 1.0);
    return {int(std::round(factor * pixels.width())), int(std::round(factor * pixels.height()))};
}

std::optional<QImage> make(const QImage &image)
{
    const QSize target = size(image.size());
    if (target.isEmpty())
        return std::nullopt;
    if (target == image.size())
        return image;
    return ImageOps::resize(image, target.width(), target.height());
}

} // namespace quillo::HistoryThumbnail
