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

// The k source rows of one output row added up, byte by byte (a loop the compiler vectorises), then each
// run of k pixels of those sums averaged. Narrow sums while k rows of 255 fit in them.
template <typename Sum> void reduceRows(const QImage &source, QImage &reduced, int k)
{
    const size_t span = size_t(reduced.width()) * size_t(k) * 4;
    std::vector<Sum> columns(span);
    const quint32 area = quint32(k) * quint32(k);
    for (int y = 0; y < reduced.height(); ++y) {
        std::fill(columns.begin(), columns.end(), Sum(0));
        for (int row = y * k; row < (y + 1) * k; ++row) {
            const uchar *pixels = source.constScanLine(row);
            Sum *sum = columns.data();
            for (size_t i = 0; i < span; ++i)
                sum[i] = Sum(sum[i] + pixels[i]);
        }
        uchar *out = reduced.scanLine(y);
        for (int x = 0; x < reduced.width(); ++x) {
            const Sum *block = columns.data() + size_t(x) * size_t(k) * 4;
            quint32 channel[4] = {0, 0, 0, 0};
            for (int i = 0; i < k; ++i) {
                for (int c = 0; c < 4; ++c)
                    channel[c] += block[i * 4 + c];
            }
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = uchar((channel[c] + area / 2) / area);
        }
    }
}

// Each k x k block averaged into one pixel, on this thread alone: the smooth scale that may follow then
// works on at most twice the thumbnail's size. Qt's smooth scale of a full 4K image spreads over a shared
// thread pool and, on a busy machine, took from 13 to 400 ms for the same image.
QImage boxReduced(const QImage &image, int k)
{
    const bool direct =
        image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
    const QImage source = direct ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage reduced(source.width() / k, source.height() / k, source.format());
    if (source.isNull() || reduced.isNull())
        return {};
    reduced.setColorSpace(source.colorSpace());
    if (k * 255 <= 0xffff)
        reduceRows<quint16>(source, reduced, k);
    else
        reduceRows<quint32>(source, reduced, k);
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
    // A whole-number ratio (a 4K screen to 480 x 270) is one box average straight to the target, with no
    // smooth scale after it; otherwise the box brings the image to about twice the target first.
    const int whole = std::min(image.width() / target.width(), image.height() / target.height());
    if (whole >= 2 && image.width() / whole == target.width() && image.height() / whole == target.height()) {
        QImage reduced = boxReduced(image, whole);
        return reduced.isNull() ? std::nullopt : std::optional<QImage>(std::move(reduced));
    }
    const int k =
        std::max(image.width() / std::max(target.width(), 1), image.height() / std::max(target.height(), 1)) /
        2;
    const QImage source = k >= 2 ? boxReduced(image, k) : image;
    if (source.isNull())
        return std::nullopt;
    return ImageOps::resize(source, target.width(), target.height());
}

} // namespace quillo::HistoryThumbnail
