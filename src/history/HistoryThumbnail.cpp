// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryThumbnail.h"

#include "imaging/ImageOps.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillo::HistoryThumbnail {

QSize size(QSize pixels)
{
    const int longer = std::max(pixels.width(), pixels.height());
    if (longer <= 0)
        return {0, 0};
    const double factor = std::min(double(longestSide) / longer, 1.0);
    return {int(std::round(factor * pixels.width())), int(std::round(factor * pixels.height()))};
}

namespace {

// Each k x k block averaged into one pixel, on this thread alone: the smooth scale that follows then works
// on at most twice the thumbnail's size. Qt's smooth scale of a full 4K image spreads over a shared thread
// pool and, on a busy machine, took from 13 to 400 ms for the same image.
QImage boxReduced(const QImage &image, int k)
{
    const bool direct =
        image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
    const QImage source = direct ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width() / k;
    const int height = source.height() / k;
    QImage reduced(width, height, source.format());
    if (source.isNull() || reduced.isNull())
        return {};
    reduced.setColorSpace(source.colorSpace());
    std::vector<quint32> sums(size_t(width) * 4);
    const quint32 area = quint32(k) * quint32(k);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int row = y * k; row < (y + 1) * k; ++row) {
            const uchar *pixels = source.constScanLine(row);
            for (int x = 0; x < width; ++x) {
                quint32 *sum = &sums[size_t(x) * 4];
                const uchar *block = pixels + size_t(x) * k * 4;
                for (int i = 0; i < k; ++i) {
                    sum[0] += block[i * 4];
                    sum[1] += block[i * 4 + 1];
                    sum[2] += block[i * 4 + 2];
                    sum[3] += block[i * 4 + 3];
                }
            }
        }
        uchar *out = reduced.scanLine(y);
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] = uchar((sums[i] + area / 2) / area);
    }
    return reduced;
}

} // namespace

std::optional<QImage> make(const QImage &image)
{
    const QSize target = size(image.size());
    if (target.isEmpty())
        return std::nullopt;
    if (target == image.size())
        return image;
    const int k =
        std::max(image.width() / std::max(target.width(), 1), image.height() / std::max(target.height(), 1)) /
        2;
    const QImage source = k >= 2 ? boxReduced(image, k) : image;
    if (source.isNull())
        return std::nullopt;
    return ImageOps::resize(source, target.width(), target.height());
}

} // namespace quillo::HistoryThumbnail
