// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifQuantizer.h"

#include <cstring>

namespace quillo {

QRect GifQuantizer::changedRect(const QImage &previous, const QImage &next)
{
    if (previous.isNull() || previous.size() != next.size() || previous.format() != next.format())
        return next.rect();
    const int width = next.width();
    const std::size_t rowBytes = std::size_t(width) * 4;
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < next.height(); ++y) {
        const auto *a = reinterpret_cast<const quint32 *>(previous.constScanLine(y));
        const auto *b = reinterpret_cast<const quint32 *>(next.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x0 = 0;
        while (x0 < left && a[x0] == b[x0])
            ++x0;
        int x1 = width - 1;
        while (x1 > right && a[x1] == b[x1])
            --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (top < 0)
        return {0, 0, 1, 1};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace quillo
