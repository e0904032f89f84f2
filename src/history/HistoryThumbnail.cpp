// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryThumbnail.h"

#include "history/HistoryThumbnailBuilder.h"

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
    return HistoryThumbnailBuilder(image).finish();
}

} // namespace quillo::HistoryThumbnail
