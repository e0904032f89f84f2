// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ShadowLayer.h"

#include <QCache>
#include <QImage>
#include <QPainterPath>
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

// The blurred mask in the layer's black, kept: a panel repaints its shadow with every frame it takes part
// in.
QImage tintedMask(QSizeF size, qreal cornerRadius, qreal radius, qreal opacity)
{
    static QCache<QString, QImage> cache(32);
    const int alpha = qRound(255 * opacity);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(radius)
                            .arg(alpha);
    if (QImage *hit = cache.object(key))
        return *hit;
    const QImage mask = shadowMask(size, cornerRadius, radius);
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(0, 0, mask);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), QColor(0, 0, 0, alpha));
    }
    cache.insert(key, new QImage(tinted));
    return tinted;
}

} // namespace

QMargins shadowMargins(const QList<ShadowLayer> &layers)
{
    QMargins room;
    for (const ShadowLayer &layer : layers) {
        // The mask of a layer reaches two radii (one blur) beyond the shape; see shadowMask().
        const int spread = int(std::ceil(layer.blur));
        const int below = int(std::ceil(layer.blur + std::max(0.0, layer.y)));
        const int above = int(std::ceil(std::max(0.0, layer.blur - std::max(0.0, layer.y))));
        room.setLeft(std::max(room.left(), spread));
        room.setRight(std::max(room.right(), spread));
        room.setTop(std::max(room.top(), above));
        room.setBottom(std::max(room.bottom(), below));
    }
    return room;
}

void paintStackedShadows(QPainter &painter, const QRectF &shape, qreal cornerRadius,
                         const QList<ShadowLayer> &layers)
{
    for (const ShadowLayer &layer : layers) {
        const qreal radius = layer.blur / 2;
        const qreal margin = std::ceil(radius * 2);
        const QImage tinted = tintedMask(shape.size(), cornerRadius, radius, layer.opacity);
        painter.drawImage(QPointF(shape.left() - margin, shape.top() - margin + layer.y), tinted);
    }
}

} // namespace quillo
