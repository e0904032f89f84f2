// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ShadowMask.h"

#include <QList>
#include <QPainter>
#include <cmath>

namespace quillo {

namespace {

// One pass of a running-sum box blur over the alpha bytes of rows (or columns, by stride).
void boxBlurLine(uchar *data, int count, int stride, int halfWidth, QList<int> &scratch)
{
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch[i] = data[i * stride];
    const int window = 2 * halfWidth + 1;
    int sum = 0;
    for (int i = -halfWidth; i <= halfWidth; ++i)
        sum += (i >= 0 && i < count) ? scratch[i] : 0;
    for (int i = 0; i < count; ++i) {
        data[i * stride] = uchar(sum / window);
        const int out = i - halfWidth;
        const int in = i + halfWidth + 1;
        sum += (in < count ? scratch[in] : 0) - (out >= 0 ? scratch[out] : 0);
    }
}

// Three box passes approximate a Gaussian; with box width w the spread is about w / 2, so the
// width follows the blur radius.
void blurAlpha(QImage &mask, qreal radius)
{
    const int halfWidth = qMax(1, int(std::lround(radius / 2)));
    QList<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < mask.height(); ++y)
            boxBlurLine(mask.scanLine(y), mask.width(), 1, halfWidth, scratch);
        for (int x = 0; x < mask.width(); ++x)
            boxBlurLine(mask.bits() + x, mask.height(), int(mask.bytesPerLine()), halfWidth, scratch);
    }
}

} // namespace

QImage shadowMask(QSizeF size, qreal cornerRadius, qreal radius)
{
    const int margin = int(std::ceil(radius * 2));
    QImage mask(int(std::ceil(size.width())) + 2 * margin, int(std::ceil(size.height())) + 2 * margin,
                QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(margin, margin), size), cornerRadius, cornerRadius);
    }
    if (radius > 0)
        blurAlpha(mask, radius);
    return mask;
}

} // namespace quillo
