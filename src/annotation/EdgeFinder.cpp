// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/EdgeFinder.h"

#include <cmath>
#include <cstdlib>

namespace quillo {

namespace {

int difference(quint32 a, quint32 b)
{
    int sum = 0;
    for (int shift = 0; shift < 32; shift += 8)
        sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return sum;
}

// The last position from `from` in steps of step (within 0 ... limit - 1) whose pixel still matches.
int reach(const ImageOps::Bitmap &bitmap, int x, int y, int dx, int dy)
{
    const quint32 start = bitmap.pixel(x, y);
    while (true) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= bitmap.width || ny >= bitmap.height ||
            difference(bitmap.pixel(nx, ny), start) > EdgeFinder::tolerance)
            return dx != 0 ? x : y;
        x = nx;
        y = ny;
    }
}

} // namespace

std::optional<std::pair<QLineF, QLineF>> EdgeFinder::edges(const QImage &image, QPointF point, double scale)
{
    if (!m_bitmap || m_imageKey != image.cacheKey()) {
        m_imageKey = image.cacheKey();
        m_bitmap = ImageOps::bitmap(image);
    }
    if (!m_bitmap || !(scale > 0))
        return std::nullopt;
    const double fx = point.x() * scale;
    const double fy = point.y() * scale;
    if (!(fx >= 0) || !(fy >= 0) || fx >= m_bitmap->width || fy >= m_bitmap->height)
        return std::nullopt;
    const int px = int(fx);
    const int py = int(fy);
    const int left = reach(*m_bitmap, px, py, -1, 0);
    const int right = reach(*m_bitmap, px, py, 1, 0);
    const int top = reach(*m_bitmap, px, py, 0, -1);
    const int bottom = reach(*m_bitmap, px, py, 0, 1);
    const QLineF horizontal(left / scale, (py + 0.5) / scale, (right + 1) / scale, (py + 0.5) / scale);
    const QLineF vertical((px + 0.5) / scale, top / scale, (px + 0.5) / scale, (bottom + 1) / scale);
    return std::pair{horizontal, vertical};
}

} // namespace quillo
