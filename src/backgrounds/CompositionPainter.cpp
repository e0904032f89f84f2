// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/CompositionPainter.h"

#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/DeviceFramePainter.h"
#include "core/BandWorkers.h"
#include "imaging/FastBlur.h"
#include "imaging/ImageOps.h"

#include <QColorSpace>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace quillo {

namespace {

// The drop shadow: 18 points down, a blur of 50 points (a Gaussian of half that).
constexpr double shadowOffset = 18;
constexpr double shadowBlur = 50;
// The shadow is blurred on a copy this many times smaller than its sigma: box passes need no more pixels.
constexpr double shadowSigmaOnMask = 8;

QColor opaque(quint32 hex)
{
    return QColor::fromRgb(QRgb(hex & 0xFFFFFF));
}

std::optional<DeviceFrame> deviceOf(const CompositionPainter::Scene &scene)
{
    if (!scene.layout.enabled)
        return std::nullopt;
    return DeviceFramePainter::resolved(scene.recipe, scene.layout.content.width(),
                                        scene.layout.content.height());
}

// The image laid over rect as a brush, so that a rounded shape is filled with antialiased edges.
void fillWithImage(QPainter &painter, const QPainterPath &shape, const QImage &original, const QRectF &rect)
{
    if (original.isNull() || rect.isEmpty())
        return;
    // A screenshot shrunk into a fixed-size frame keeps even glyphs only when averaged, not sampled.
    const QImage image = BackgroundRenderer::reducedFor(original, painter, rect);
    QBrush brush(image);
    brush.setTransform(QTransform::fromTranslate(rect.x(), rect.y())
                           .scale(rect.width() / image.width(), rect.height() / image.height()));
    painter.fillPath(shape, brush);
}

} // namespace

double CompositionPainter::outputScale(const BackgroundPresetData &recipe, const CompositionLayout &layout,
                                       double scale)
{
    if (layout.enabled) {
        if (const std::optional<int> width = exportCanvasWidth(recipe.aspect))
            return *width / layout.canvas.width();
    }
    return scale;
}

double CompositionPainter::cornerRadius(const BackgroundPresetData &recipe)
{
    return recipe.shotRound ? recipe.corners : 0;
}

QPainterPath CompositionPainter::shotPath(const BackgroundPresetData &recipe, const QRectF &imageRect)
{
    const double radius = cornerRadius(recipe);
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(imageRect, radius, radius);
    else
        path.addRect(imageRect);
    return path;
}

double CompositionPainter::shadowOpacity(const BackgroundPresetData &recipe)
{
    return recipe.shotShadow && recipe.shadow > 0 ? recipe.shadow : 0;
}

Result<QSize> CompositionPainter::bitmapSize(const QSizeF &canvas, double pixelsPerPoint)
{
    const double width = std::round(canvas.width() * pixelsPerPoint);
    const double height = std::round(canvas.height() * pixelsPerPoint);
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return Error::translated(Error::Kind::invalid, "quillo::Composition", "The picture would be empty.");
    if (width > maxBitmapSide || height > maxBitmapSide || width * height > double(maxBitmapPixels)) {
        return Error::translated(Error::Kind::invalid, "quillo::Composition",
                                 "The picture would be %1 × %2 pixels, too large to make.",
                                 QString::number(width, 'f', 0), QString::number(height, 'f', 0));
    }
    return QSize(int(width), int(height));
}

void CompositionPainter::draw(QPainter &painter, const Scene &scene, double deviceScale,
                              const Overlay &overlay)
{
    if (scene.layout.enabled) {
        const Result<QSize> pixels = bitmapSize(scene.layout.canvas, deviceScale);
        if (pixels && qint64(pixels->width()) * pixels->height() <= maxLayerPixels) {
            const QImage &layer = backdropLayer(scene, *pixels, deviceScale);
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF(0, 0), scene.layout.canvas), layer);
            painter.restore();
        } else {
            paintUnlayered(painter, scene, deviceScale);
        }
    }
    paintScreenshot(painter, scene, overlay);
}

void CompositionPainter::paintUnlayered(QPainter &painter, const Scene &scene, double deviceScale)
{
    // A deep zoom would need a layer of gigabytes: the backdrop and the body are drawn straight onto the
    // target, and only the shadow (soft anyway) is made at a bounded resolution and stretched.
    const QSizeF canvas = scene.layout.canvas;
    const double shadowScale = std::min(
        deviceScale, std::sqrt(double(maxLayerPixels) / std::max(canvas.width() * canvas.height(), 1.0)));
    paintBackdrop(painter, scene);
    if (shadowOpacity(scene.recipe) > 0) {
        const QSize pixels(std::max(1, int(canvas.width() * shadowScale)),
                           std::max(1, int(canvas.height() * shadowScale)));
        paintShadow(painter, scene, shadowOf(scene, pixels, shadowScale));
    }
    if (const std::optional<DeviceFrame> device = deviceOf(scene))
        DeviceFramePainter::drawBody(*device, painter, scene.layout.content);
}

Result<QImage> CompositionPainter::render(const Scene &scene, double pixelsPerPoint, const Overlay &overlay,
                                          const SpareCanvas::Taker &spare, const RowsPainted &rowsPainted)
{
    const Result<QSize> pixels = bitmapSize(scene.layout.canvas, pixelsPerPoint);
    if (!pixels)
        return pixels.error();
    // The renderer's caches are read here, on the calling thread, never by the bands.
    Scene resolved = scene;
    if (!resolved.backdrop)
        resolveBackdrop(resolved);
    // A picture beyond any spare (a tall scrolling capture) that cannot have a see-through pixel is painted
    // three bytes a pixel: a quarter less memory while it lives beside its original. Beyond a spare even so,
    // so that no spare is readied for the next capture that it would not take.
    const bool threeBytes = qint64(pixels->width()) * pixels->height() * 3 > m_threeBytesAbove &&
                            certainlyOpaque(resolved, overlay);
    // Painted straight into the picture and not kept: an export-size layer is made once per picture and
    // would only hold megabytes (hundreds for a tall scrolling capture) that no redraw reuses.
    QImage bitmap = spare && !threeBytes ? spare(*pixels) : QImage();
    if (bitmap.isNull())
        bitmap = QImage(*pixels, threeBytes ? QImage::Format_RGB888 : QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        return Error::translated(Error::Kind::failed, "quillo::Composition",
                                 "There is not enough memory for a picture of %1 × %2 pixels.",
                                 pixels->width(), pixels->height());
    }
    // An overlay is the caller's code and may not be safe to run on several threads at once. Only at a whole
    // number of pixels per point is every coordinate of a band exactly that of one pass; at other scales the
    // rounding of a few sampled pixels could differ, so those pictures are painted in one pass.
    const bool wholeScale = pixelsPerPoint == std::round(pixelsPerPoint);
    const int bands = overlay || !wholeScale ? 1 : bandCount(*pixels, bool(rowsPainted));
    const std::optional<Shadow> shadow = scene.shadow ? scene.shadow : shadowFor(scene, pixelsPerPoint);
    if (bands > 1)
        warmReducedPictures(resolved, pixelsPerPoint, shadow);
    const QRegion hidden = wholeScale ? underOpaqueScreenshot(resolved) : QRegion();
    uchar *const bits = bitmap.bits();
    const qsizetype bytesPerLine = bitmap.bytesPerLine();
    const int bandHeight = (pixels->height() + bands - 1) / bands;
    // Each band checks its own rows while they are in the cache, so that a picture without any transparent
    // pixel is handed on as opaque (its file then needs no scan for them).
    std::vector<char> opaqueBands(size_t(bands), 0);
    const auto paintBand = [&](int band) {
        const int top = band * bandHeight;
        const int height = std::min(bandHeight, pixels->height() - top);
        if (height <= 0) {
            opaqueBands[size_t(band)] = 1; // no rows
            return;
        }
        std::memset(bits + top * bytesPerLine, 0, size_t(height) * size_t(bytesPerLine));
        // A view of the picture's own rows, painted through the same transform moved up by whole pixels.
        QImage rows(bits + top * bytesPerLine, pixels->width(), height, bytesPerLine, bitmap.format());
        QPainter painter(&rows);
        if (!painter.isActive())
            return;
        painter.translate(0, -top);
        painter.scale(pixelsPerPoint, pixelsPerPoint);
        if (resolved.layout.enabled) {
            painter.save();
            if (!hidden.isEmpty())
                painter.setClipRegion(QRegion(QRectF(QPointF(0, 0), resolved.layout.canvas).toAlignedRect()) -
                                      hidden);
            paintLayerContent(painter, resolved, shadow);
            painter.restore();
        }
        paintScreenshot(painter, resolved, overlay);
        painter.end();
        opaqueBands[size_t(band)] = threeBytes || ImageOps::opaqueRows(rows, 0, height);
        if (rowsPainted)
            rowsPainted(top, top + height);
    };
    if (bands == 1)
        paintBand(0);
    else
        BandWorkers::run(bands, paintBand);
    if (!threeBytes &&
        std::all_of(opaqueBands.begin(), opaqueBands.end(), [](char opaque) { return opaque; }))
        bitmap.reinterpretAsFormat(QImage::Format_RGB32); // the same bits: every alpha is full
    bitmap.setColorSpace(QColorSpace::SRgb);
    return bitmap;
}

bool CompositionPainter::certainlyOpaque(const Scene &scene, const Overlay &overlay)
{
    using Source = BackgroundPresetData::Source;
    // An overlay is the caller's and may clear pixels; a screenshot with alpha is drawn as it is.
    if (overlay || !scene.layout.enabled || !scene.backdrop || scene.image.isNull() ||
        scene.image.hasAlphaChannel())
        return false;
    // Whatever lies over an opaque backdrop that fills the canvas leaves it opaque.
    const QImage &picture = *scene.backdrop;
    // Gradients come premultiplied, every pixel opaque: the pixels tell.
    const bool opaquePicture =
        !picture.hasAlphaChannel() || ImageOps::opaqueRows(picture, 0, picture.height());
    switch (scene.recipe.source) {
    case Source::color:
        return true;
    case Source::gradient:
        return !picture.isNull() && opaquePicture;
    case Source::image:
        // A missing picture is drawn as a plain colour.
        return picture.isNull() || opaquePicture;
    case Source::none:
        break;
    }
    return false;
}

QRegion CompositionPainter::underOpaqueScreenshot(const Scene &scene)
{
    if (!scene.layout.enabled || scene.image.isNull() || scene.image.hasAlphaChannel() || deviceOf(scene))
        return {};
    // Inside its corners the screenshot covers every pixel with opaque ones, replacing whatever the backdrop
    // and the shadow put there; a point more keeps clear of the antialiased edge.
    const double inset = cornerRadius(scene.recipe) + 1;
    const QRectF shot = scene.imageRect;
    const auto inward = [](const QRectF &rect) {
        const QPoint topLeft(int(std::ceil(rect.left())), int(std::ceil(rect.top())));
        const QPoint bottomRight(int(std::floor(rect.right())) - 1, int(std::floor(rect.bottom())) - 1);
        return QRect(topLeft, bottomRight);
    };
    QRegion covered;
    for (const QRectF &band : {shot.adjusted(inset, 1, -inset, -1), shot.adjusted(1, inset, -1, -inset)}) {
        const QRect whole = inward(band);
        if (whole.isValid())
            covered += whole;
    }
    return covered;
}

std::optional<CompositionPainter::Shadow> CompositionPainter::shadowFor(const Scene &scene,
                                                                        double pixelsPerPoint)
{
    const Result<QSize> pixels = bitmapSize(scene.layout.canvas, pixelsPerPoint);
    if (!pixels || !scene.layout.enabled || !(shadowOpacity(scene.recipe) > 0))
        return std::nullopt;
    return shadowOf(scene, *pixels, pixelsPerPoint);
}

std::optional<QString> CompositionPainter::shadowKey(const Scene &scene, double pixelsPerPoint)
{
    // The shape is the screenshot's rounded rectangle; a device's body or a transparent screenshot is not
    // kept (the first draws with the recipe's own details, the second with its pixels).
    const Result<QSize> pixels = bitmapSize(scene.layout.canvas, pixelsPerPoint);
    if (!pixels || !scene.layout.enabled || !(shadowOpacity(scene.recipe) > 0) || deviceOf(scene) ||
        scene.image.hasAlphaChannel())
        return std::nullopt;
    const QRectF i = scene.imageRect;
    return QString::asprintf("%dx%d s%.17g i%.17g,%.17g,%.17g,%.17g r%.17g", pixels->width(),
                             pixels->height(), pixelsPerPoint, i.x(), i.y(), i.width(), i.height(),
                             cornerRadius(scene.recipe));
}

int CompositionPainter::bandCount(const QSize &pixels, bool small)
{
    // Bands of at least a quarter of a megapixel: smaller ones spend more on starting than they save.
    constexpr qint64 minBandPixels = 256 * 1024;
    const qint64 byArea = qint64(pixels.width()) * pixels.height() / minBandPixels;
    // Small bands (taken in order by the threads) let what is drawn go while the rest is painted; one
    // band per thread would hold it all to the end.
    constexpr int smallBandRows = 256;
    const qint64 most =
        small ? (pixels.height() + smallBandRows - 1) / smallBandRows : BandWorkers::helpers() + 1;
    return int(std::clamp<qint64>(std::min<qint64>(byArea, pixels.height()), 1, std::max<qint64>(most, 1)));
}

void CompositionPainter::warmReducedPictures(const Scene &scene, double pixelsPerPoint,
                                             const std::optional<Shadow> &shadow)
{
    // Pictures shrunk into the result (screenshot, desktop picture) are averaged once here, by a draw clipped
    // to one pixel, rather than by every band at once.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    if (!painter.isActive())
        return;
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    if (scene.layout.enabled)
        paintLayerContent(painter, scene, shadow);
    paintScreenshot(painter, scene, {});
}

qint64 CompositionPainter::keptLayerBytes() const
{
    qint64 bytes = 0;
    for (const Layer &layer : m_layers)
        bytes += layer.pixels.sizeInBytes();
    return bytes;
}

QString CompositionPainter::layerKey(const Scene &scene, const QSize &pixels, double deviceScale)
{
    using Source = BackgroundPresetData::Source;
    const BackgroundPresetData &r = scene.recipe;
    QString backdrop;
    switch (r.source) {
    case Source::color:
        backdrop = QStringLiteral("color %1").arg(r.colorHex & 0xFFFFFF);
        break;
    case Source::gradient:
        backdrop = QStringLiteral("gradient %1").arg(scene.gradientIndex);
        break;
    case Source::image: {
        const std::optional<QImage> picture = backdropPicture(scene);
        backdrop = QStringLiteral("image %1").arg(picture ? picture->cacheKey() : 0);
        break;
    }
    case Source::none:
        backdrop = QStringLiteral("none");
        break;
    }
    const std::optional<DeviceFrame> device = deviceOf(scene);
    const QRectF c = scene.layout.content;
    const QRectF i = scene.imageRect;
    // Only a screenshot with transparent pixels shapes its own shadow.
    const qint64 shapeImage = !device && scene.image.hasAlphaChannel() ? scene.image.cacheKey() : 0;
    return backdrop +
           QString::asprintf(" %dx%d s%.6f d%d c%.4f,%.4f,%.4f,%.4f i%.4f,%.4f,%.4f,%.4f r%.4f o%.4f %lld",
                             pixels.width(), pixels.height(), deviceScale, device ? int(*device) : -1, c.x(),
                             c.y(), c.width(), c.height(), i.x(), i.y(), i.width(), i.height(),
                             cornerRadius(r), shadowOpacity(r), qlonglong(shapeImage));
}

const QImage &CompositionPainter::backdropLayer(const Scene &scene, const QSize &pixels, double deviceScale)
{
    const QString key = layerKey(scene, pixels, deviceScale);
    for (const Layer &layer : m_layers) {
        if (layer.key == key)
            return layer.pixels;
    }
    Layer &layer = m_layers[size_t(m_nextLayer)];
    m_nextLayer = (m_nextLayer + 1) % int(m_layers.size());
    // The old layer goes before the new one is made, so two never coexist.
    layer = {};
    QImage made = paintedLayer(scene, pixels, deviceScale);
    if (!made.isNull())
        layer = {key, std::move(made)};
    return layer.pixels;
}

QImage CompositionPainter::paintedLayer(const Scene &scene, const QSize &pixels, double deviceScale)
{
    QImage pixelsImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (pixelsImage.isNull())
        return {};
    pixelsImage.fill(Qt::transparent);
    pixelsImage.setColorSpace(QColorSpace::SRgb);
    QPainter painter(&pixelsImage);
    painter.scale(deviceScale, deviceScale);
    paintLayerContent(painter, scene,
                      shadowOpacity(scene.recipe) > 0 ? std::optional(shadowOf(scene, pixels, deviceScale))
                                                      : std::nullopt);
    painter.end();
    return pixelsImage;
}

void CompositionPainter::paintLayerContent(QPainter &painter, const Scene &scene,
                                           const std::optional<Shadow> &shadow)
{
    paintBackdrop(painter, scene);
    if (shadow)
        paintShadow(painter, scene, *shadow);
    if (const std::optional<DeviceFrame> device = deviceOf(scene))
        DeviceFramePainter::drawBody(*device, painter, scene.layout.content);
}

std::optional<QImage> CompositionPainter::backdropPicture(const Scene &scene)
{
    using Source = BackgroundPresetData::Source;
    if (scene.backdrop)
        return scene.backdrop->isNull() ? std::nullopt : scene.backdrop;
    if (!m_pictures)
        return std::nullopt;
    switch (scene.recipe.source) {
    case Source::gradient:
        return m_pictures->gradientImage(scene.gradientIndex, scene.layout.canvas);
    case Source::image:
        return m_pictures->backgroundImage(scene.recipe, scene.displayId);
    case Source::color:
    case Source::none:
        break;
    }
    return std::nullopt;
}

void CompositionPainter::resolveBackdrop(Scene &scene)
{
    if (!scene.layout.enabled)
        return;
    scene.backdrop = backdropPicture(scene).value_or(QImage());
}

QFuture<void> CompositionPainter::whenBackdropLoaded(const Scene &scene)
{
    if (!scene.layout.enabled)
        return QtFuture::makeReadyFuture();
    return whenBackdropLoaded(scene.recipe, scene.displayId);
}

QFuture<void> CompositionPainter::whenBackdropLoaded(const BackgroundPresetData &recipe,
                                                     std::optional<quint32> displayId)
{
    if (!m_pictures || recipe.source != BackgroundPresetData::Source::image)
        return QtFuture::makeReadyFuture();
    return m_pictures->whenLoaded(recipe, displayId);
}

void CompositionPainter::paintBackdrop(QPainter &painter, const Scene &scene)
{
    using Source = BackgroundPresetData::Source;
    const QRectF canvas(QPointF(0, 0), scene.layout.canvas);
    switch (scene.recipe.source) {
    case Source::color:
        painter.fillRect(canvas, opaque(scene.recipe.colorHex));
        break;
    case Source::gradient:
        if (const std::optional<QImage> picture = backdropPicture(scene)) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(canvas, *picture);
            painter.restore();
        }
        break;
    case Source::image:
        if (const std::optional<QImage> picture = backdropPicture(scene))
            BackgroundRenderer::drawAspectFill(*picture, painter, canvas);
        else
            painter.fillRect(canvas, opaque(BackgroundRenderer::fallbackColor));
        break;
    case Source::none:
        break;
    }
}

CompositionPainter::Shadow CompositionPainter::shadowOf(const Scene &scene, const QSize &pixels,
                                                        double deviceScale)
{
    const double sigma = shadowBlur / 2 * deviceScale; // in output pixels
    const int factor = std::max(1, int(sigma / shadowSigmaOnMask));
    const int margin = int(std::ceil(3 * sigma / factor));
    const QSize maskSize((pixels.width() + factor - 1) / factor + 2 * margin,
                         (pixels.height() + factor - 1) / factor + 2 * margin);
    // Only the coverage matters (the shadow is black): a quarter of the memory and of the blur's work.
    QImage mask(maskSize, QImage::Format_Alpha8);
    if (mask.isNull())
        return {};
    mask.fill(Qt::transparent);
    {
        QPainter shape(&mask);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setRenderHint(QPainter::SmoothPixmapTransform);
        shape.translate(margin, margin);
        shape.scale(deviceScale / factor, deviceScale / factor);
        if (const std::optional<DeviceFrame> device = deviceOf(scene)) {
            DeviceFramePainter::drawBody(*device, shape, scene.layout.content);
        } else {
            const QPainterPath path = shotPath(scene.recipe, scene.imageRect);
            if (scene.image.hasAlphaChannel())
                fillWithImage(shape, path, scene.image, scene.imageRect);
            else
                shape.fillPath(path, Qt::black);
        }
    }
    const double pointsPerMaskPixel = factor / deviceScale;
    // The blur is on the way to every band: its passes are split over the band threads too.
    return {FastBlur::gaussian(
                mask, sigma / factor, FastBlur::Edges::transparent, BandWorkers::helpers() + 1,
                [](int count, const std::function<void(int)> &work) { BandWorkers::run(count, work); }),
            QRectF(-margin * pointsPerMaskPixel, -margin * pointsPerMaskPixel + shadowOffset,
                   maskSize.width() * pointsPerMaskPixel, maskSize.height() * pointsPerMaskPixel)};
}

void CompositionPainter::paintShadow(QPainter &painter, const Scene &scene, const Shadow &shadow)
{
    if (shadow.soft.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(shadowOpacity(scene.recipe));
    painter.drawImage(shadow.target, shadow.soft);
    painter.restore();
}

void CompositionPainter::paintScreenshot(QPainter &painter, const Scene &scene, const Overlay &overlay)
{
    const std::optional<DeviceFrame> device = deviceOf(scene);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath overlayClip = scene.overlayClip;
    if (device) {
        const QPainterPath screen = DeviceFramePainter::screenPath(*device, scene.layout.content);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(screen, DeviceFramePainter::screenFill(*device, scene.image));
        QPainterPath imageArea;
        imageArea.addRect(scene.imageRect);
        fillWithImage(painter, screen.intersected(imageArea), scene.image, scene.imageRect);
        overlayClip = screen;
    } else if (scene.layout.enabled) {
        const BackgroundPresetData &r = scene.recipe;
        const double radius = cornerRadius(r);
        const QPainterPath path = shotPath(r, scene.imageRect);
        painter.setRenderHint(QPainter::Antialiasing);
        fillWithImage(painter, path, scene.image, scene.imageRect);
        if (r.inset > 0) {
            const double half = r.inset / 2;
            const double inner = std::max(radius - half, 0.0);
            painter.setPen(QPen(QColor(255, 255, 255, 89), r.inset));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(scene.imageRect.adjusted(half, half, -half, -half), inner, inner);
        }
        if (radius > 0 || r.shotShadow) {
            painter.setPen(QPen(QColor(0, 0, 0, 31), 0.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    } else {
        painter.drawImage(scene.imageRect, scene.image);
    }
    if (overlay) {
        painter.save();
        painter.setClipPath(overlayClip, Qt::IntersectClip);
        overlay(painter);
        painter.restore();
    }
    painter.restore();
    if (device)
        DeviceFramePainter::drawIsland(*device, painter, scene.layout.content);
}

} // namespace quillo
