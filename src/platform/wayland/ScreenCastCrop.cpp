// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/ScreenCastCrop.h"

#include <cstring>

namespace quillo {

std::optional<QRect> ScreenCastCrop::region(const QRect &regionPixels, const QSize &displayPixels,
                                            const QSize &buffer)
{
    if (buffer != displayPixels)
        return std::nullopt;
    const QRect crop = regionPixels & QRect(QPoint(0, 0), buffer);
    if (crop.isEmpty())
        return std::nullopt;
    return crop;
}

void ScreenCastCrop::copy(const uchar *buffer, int stride, const QRect &crop, Order order, QImage &frame)
{
    const int width = crop.width();
    for (int y = 0; y < crop.height(); ++y) {
        const uchar *from = buffer + qsizetype(crop.y() + y) * stride + qsizetype(crop.x()) * 4;
        auto *to = reinterpret_cast<quint32 *>(frame.scanLine(y));
        // Read as words through memcpy: a buffer's rows need not be aligned for quint32.
        if (order == Order::bgr) {
            std::memcpy(to, from, size_t(width) * 4);
            for (int x = 0; x < width; ++x)
                to[x] |= 0xff000000u;
        } else {
            std::memcpy(to, from, size_t(width) * 4);
            for (int x = 0; x < width; ++x) {
                const quint32 v = to[x];
                to[x] = 0xff000000u | (v & 0x0000ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
            }
        }
    }
}

} // namespace quillo
