// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ScreenStitching.h"

#include "imaging/FastBlur.h"
#include "imaging/ImageOps.h"

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// Halves away from zero, as every pixel size here is rounded.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

QImage newCanvas(int width, int height)
{
    if (width < 1 || height < 1)
        return {};
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!canvas.isNull()) {
        canvas.setColorSpace(QColorSpace::SRgb);
        canvas.fill(Qt::transparent);
    }
    return canvas;
}

// Shadow of a card: a black rounded rectangle at the given alpha, blurred, on a layer padded by three
// sigmas so that the blur has room to fade out.
void drawCardShadow(QPainter &painter, const QRectF &card, double radius, const QPointF &offset, double blur)
{
    const double sigma = blur / 2; // a shadow's blur length is about two standard deviations
    const int pad = int(std::ceil(3 * sigma)) + 1;
    const QRect layerRect = card.translated(offset).toAlignedRect().adjusted(-pad, -pad, pad, pad);
    QImage layer(layerRect.size(), QImage::Format_Alpha8);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        QPainter shape(&layer);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setPen(Qt::NoPen);
        shape.setBrush(QColor(0, 0, 0, roundHalfAway(0.35 * 255)));
        shape.drawRoundedRect(card.translated(offset - QPointF(layerRect.topLeft())), radius, radius);
    }
    painter.drawImage(layerRect.topLeft(), FastBlur::gaussian(layer, sigma, FastBlur::Edges::transparent));
}

} // namespace

std::optional<ScreenStitching::Stitched> ScreenStitching::stitchWindowShots(const QList<WindowShot> &shots)
{
    if (shots.isEmpty())
        return std::nullopt;
    double scale = 0;
    // QRectF::united skips empty rectangles, so the unions are taken by hand.
    const auto unite = [](const QRectF &a, const QRectF &b) {
        return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                      QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
    };
    QRectF united = shots.first().frame;
    for (const WindowShot &shot : shots) {
        scale = std::max(scale, shot.scale);
        united = unite(united, shot.frame);
    }
    QList<QRectF> placed;
    std::optional<QRectF> canvasRect;
    for (const WindowShot &shot : shots) {
        const double k = scale / shot.scale;
        const QRectF rect(scale * (shot.frame.x() - united.x()) - shot.origin.x() * k,
                          scale * (shot.frame.y() - united.y()) - shot.origin.y() * k, k * shot.image.width(),
                          k * shot.image.height());
        placed.append(rect);
        canvasRect = canvasRect ? unite(*canvasRect, rect) : rect;
    }
    const QRect canvasPixels = canvasRect->toAlignedRect();
    QImage canvas = newCanvas(canvasPixels.width(), canvasPixels.height());
    if (canvas.isNull())
        return std::nullopt;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // QPainter copies values without colour management: a P3 capture is converted before it is drawn.
    for (qsizetype i = 0; i < shots.size(); ++i)
        painter.drawImage(placed[i].translated(-canvasPixels.topLeft()), ImageOps::inSRgb(shots[i].image));
    painter.end();
    return Stitched{canvas, scale};
}

std::optional<QImage> ScreenStitching::composeScreens(const QList<QImage> &screens,
                                                      const std::optional<QImage> &desktopPicture)
{
    int height = 0;
    for (const QImage &screen : screens)
        height = std::max(height, screen.height());
    if (screens.isEmpty() || height < 1)
        return std::nullopt;
    const double h = height;
    QList<double> widths;
    double widthSum = 0;
    for (const QImage &screen : screens) {
        widths.append(screen.height() > 0 ? double(screen.width()) / screen.height() * h : 0);
        widthSum += widths.last();
    }
    const int gap = roundHalfAway(0.07 * h);
    const int margin = roundHalfAway(0.18 * h);
    const double canvasWidth = 2.0 * margin + double(gap) * double(screens.size() - 1) + widthSum;
    const double canvasHeight = 2.0 * margin + h;
    QImage canvas = newCanvas(int(canvasWidth), int(canvasHeight));
    if (canvas.isNull())
        return std::nullopt;

    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (const auto backdrop = blurredBackdrop(desktopPicture, canvasWidth, canvasHeight)) {
        const double f = std::max(canvasWidth / backdrop->width(), canvasHeight / backdrop->height());
        const QSizeF size(f * backdrop->width(), f * backdrop->height());
        painter.drawImage(
            QRectF(QPointF((canvasWidth - size.width()) / 2, (canvasHeight - size.height()) / 2), size),
            *backdrop);
        painter.fillRect(canvas.rect(), QColor(0, 0, 0, roundHalfAway(0.12 * 255)));
    } else {
        painter.fillRect(canvas.rect(), plainBackdropColor());
    }

    const double radius = 0.022 * h;
    double x = margin;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRectF card(x, margin, widths[i], h);
        drawCardShadow(painter, card, radius, QPointF(0, 0.02 * h), 0.06 * h);
        QPainterPath outline;
        outline.addRoundedRect(card, radius, radius);
        painter.save();
        painter.setClipPath(outline);
        painter.drawImage(card, ImageOps::inSRgb(screens[i]));
        painter.restore();
        x += widths[i] + gap;
    }
    painter.end();
    return canvas;
}

std::optional<QImage> ScreenStitching::blurredBackdrop(const std::optional<QImage> &desktopPicture,
                                                       double canvasWidth, double canvasHeight)
{
    if (!desktopPicture || desktopPicture->isNull())
        return std::nullopt;
    const double longest = std::max(desktopPicture->width(), desktopPicture->height());
    const double k = std::min(1.0, std::max(canvasWidth, canvasHeight) * 0.25 / longest);
    const QSize size(int(std::ceil(desktopPicture->width() * k)),
                     int(std::ceil(desktopPicture->height() * k)));
    const QImage small = ImageOps::inSRgb(*desktopPicture)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (small.isNull())
        return std::nullopt;
    QImage blurred = FastBlur::gaussian(small, size.width() * 0.036, FastBlur::Edges::clamp);
    blurred.setColorSpace(QColorSpace::SRgb);
    return blurred;
}

} // namespace quillo
