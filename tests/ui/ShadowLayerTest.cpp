// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ShadowLayer.h"
#include "ui/ShadowMask.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace quillo;

namespace {

// The layer's whole mask, blurred at the shape's full size and drawn where the painter puts it.
QImage drawnFromWholeMask(QSize canvas, const QRectF &shape, qreal cornerRadius, const ShadowLayer &layer)
{
    const qreal radius = layer.blur / 2;
    const QImage mask = shadowMask(shape.size(), cornerRadius, radius);
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(0, 0, mask);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), QColor(0, 0, 0, qRound(255 * layer.opacity)));
    }
    QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    const qreal margin = std::ceil(radius * 2);
    p.drawImage(QPointF(shape.left() - margin, shape.top() - margin + layer.y), tinted);
    return out;
}

QImage drawnByPainter(QSize canvas, const QRectF &shape, qreal cornerRadius, const ShadowLayer &layer)
{
    QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The pin paints with these on; the shadow must not smear its stretched lines.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paintStackedShadows(p, shape, cornerRadius, {layer});
    return out;
}

int largestAlphaDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, std::abs(qAlpha(rowA[x]) - qAlpha(rowB[x])));
    }
    return largest;
}

} // namespace

// A shadow is drawn from a small blurred mask stretched between its corners (so a zoom does not blur the
// whole size again); it must match the shadow blurred at full size everywhere.
TEST(ShadowLayerTest, stretchedShadowMatchesTheWholeBlur)
{
    struct Case
    {
        const char *name;
        QRectF shape;
        qreal cornerRadius;
        ShadowLayer layer;
    };
    const Case cases[] = {
        {"pin at 1344x864", QRectF(22, 16, 1344, 864), 10, {6, 22, 0.30}},
        {"pin's near layer", QRectF(22, 16, 1344, 864), 10, {1, 3, 0.22}},
        {"fractional place and size", QRectF(30.5, 40.25, 301.5, 199.75), 10, {6, 22, 0.30}},
        {"square corners", QRectF(24, 24, 500, 300), 0, {6, 22, 0.30}},
        {"large corners", QRectF(50, 50, 400, 400), 40, {12, 40, 0.45}},
        {"tall and narrow: only the height stretches", QRectF(24, 24, 60, 1200), 10, {6, 22, 0.30}},
        {"smaller than its corners: nothing stretches", QRectF(24, 24, 30, 20), 10, {6, 22, 0.30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize canvas(int(c.shape.right()) + 80, int(c.shape.bottom()) + 80);
        const QImage expected = drawnFromWholeMask(canvas, c.shape, c.cornerRadius, c.layer);
        const QImage drawn = drawnByPainter(canvas, c.shape, c.cornerRadius, c.layer);
        EXPECT_LE(largestAlphaDifference(drawn, expected), 1);
        // Not vacuous: the shadow is there, darkest under the shape's middle.
        const QPoint middle = c.shape.center().toPoint();
        EXPECT_GT(qAlpha(drawn.pixel(middle)), 0);
    }
}
