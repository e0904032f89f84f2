// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/ToolDrawing.h"

#include "annotation/AnnotationGeometry.h"
#include "annotation/AnnotationRenderer.h"
#include "annotation/PixelRect.h"
#include "annotation/RedactedPixels.h"
#include "annotation/RenderCaches.h"
#include "annotation/RenderContext.h"
#include "annotation/StrokeMetrics.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

QRectF boxOf(const Annotation &a)
{
    return QRectF(a.start, a.end).normalized();
}

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// Corners never wider than half the shorter side, so tiny rectangles still make a path.
QPainterPath roundedRect(const QRectF &r, double radius)
{
    const double limited = std::min({radius, r.width() / 2, r.height() / 2});
    QPainterPath path;
    path.addRoundedRect(r, limited, limited);
    return path;
}

std::optional<Shadow> objectShadow(const RenderContext &ctx)
{
    if (!ctx.settings.objectShadow)
        return std::nullopt;
    return Shadow{QColor(0, 0, 0, 64), {0, 2}, 6};
}

QPen strokePen(const QColor &color, double width, Qt::PenCapStyle cap = Qt::RoundCap)
{
    return QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin);
}

const QImage *pictureOf(const Annotation &a, const RenderContext &ctx)
{
    if (!a.imageID || !ctx.images)
        return nullptr;
    const auto found = ctx.images->constFind(*a.imageID);
    return found == ctx.images->cend() || found->isNull() ? nullptr : &*found;
}

LayerCache::Key layerKey(const Annotation &a, const RenderContext &ctx)
{
    LayerCache::Key key{a, ctx.settings, ctx.scale, ctx.deviceScale, 0, 0, 0, {}};
    if (a.tool == Tool::counter && ctx.state)
        key.counterNumber = ctx.state->counterNumber(a.id);
    if (const QImage *picture = pictureOf(a, ctx))
        key.pictureKey = picture->cacheKey();
    return key;
}

// Steps of one annotation, through the layer cache so that their shadows are blurred once.
void drawParts(const Annotation &a, RenderContext &ctx, std::initializer_list<LayerPart> parts,
               const LayerCache::Key &key, LayerCache::Keep keep = LayerCache::Keep::shadowed)
{
    // Room for glyphs and caps that reach past the geometric bounds.
    const QRectF area = AnnotationGeometry::bounds(a, ctx.scale, ctx.settings).adjusted(-4, -4, 4, 4);
    ctx.caches->layers.draw(*ctx.painter, key, area, std::span<const LayerPart>(parts.begin(), parts.size()),
                            keep);
}

void drawParts(const Annotation &a, RenderContext &ctx, std::initializer_list<LayerPart> parts)
{
    drawParts(a, ctx, parts, layerKey(a, ctx));
}

void strokeWithShadow(const Annotation &a, RenderContext &ctx, const QPainterPath &path)
{
    const QPen pen = strokePen(ToolDrawing::colorOf(a.color), StrokeMetrics::of(a.stroke).width);
    drawParts(a, ctx,
              {{[=](QPainter &p) {
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawPath(path);
                },
                objectShadow(ctx)}});
}

// Glyph outlines, line by line from the top-left of the line box.
QPainterPath textPath(const QFont &font, QPointF origin, const QString &text)
{
    const QFontMetricsF metrics = AnnotationGeometry::fontMetrics(font);
    // Outlines are made at a pixel size (one unit per pixel whatever the screen) and scaled to points.
    constexpr int unitSize = 100;
    QFont pathFont = font;
    pathFont.setPixelSize(unitSize);
    const double k = font.pointSizeF() / unitSize;
    QPainterPath path;
    double y = metrics.ascent();
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        path.addText(QPointF(0, y / k), pathFont, line);
        y += metrics.lineSpacing();
    }
    return QTransform::fromTranslate(origin.x(), origin.y()).scale(k, k).map(path);
}

LayerPart glyphPart(const Annotation &a, const QString &text, const QRectF &box)
{
    const QFont font = AnnotationGeometry::textFont(a);
    const QColor color = ToolDrawing::textColor(a);
    if (a.textPreset == TextPreset::outlined) {
        const QPainterPath path = textPath(font, box.topLeft(), text);
        return {[=](QPainter &p) {
                    p.strokePath(path, strokePen(Qt::white, 6));
                    p.fillPath(path, color);
                },
                std::nullopt};
    }
    LayerPart part{[=](QPainter &p) {
                       p.setFont(ToolDrawing::onDevice(font, p.device()));
                       p.setPen(color);
                       p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
                   },
                   std::nullopt};
    if (a.textPreset == TextPreset::shadowed)
        part.shadow = Shadow{QColor(0, 0, 0, 115), {0, 2}, 6};
    return part;
}

// Colour emoji first: the system font may carry plain outlines of some emoji.
QFont emojiFont(double pointSize)
{
    QFont font = AnnotationGeometry::systemFont(pointSize, QFont::Normal);
    font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
    return font;
}

bool showsEnlarged(Tool tool)
{
    return tool == Tool::highlighter || isRedaction(tool);
}

// The enlarged picture: the source's pixels and the redactions and highlights over them.
void drawLensContent(QPainter &p, const Annotation &a, RenderContext &ctx, const QRectF &lens,
                     const QRectF &source)
{
    const QImage &image = ctx.state->image;
    const double z = std::max(a.zoom, 1.0);
    p.setClipPath(AnnotationGeometry::lensShapePath(a.lensShape, lens), Qt::IntersectClip);
    p.translate(lens.center());
    p.scale(z, z);
    p.translate(-source.center());
    // Crisp enlarged pixels from 3x on, smoothed below.
    p.setRenderHint(QPainter::SmoothPixmapTransform, z < 3);
    // Only the pixels under the source (and one around it) are read, not the whole image.
    // Redacted before the enlargement: enlarged smoothly, a covered pixel would bleed past the box's edge.
    const QRect pixels = pixelsOutward(source.adjusted(-1, -1, 1, 1), ctx.scale).intersected(image.rect());
    if (!pixels.isEmpty()) {
        const QRectF target(pixels.x() / ctx.scale, pixels.y() / ctx.scale, pixels.width() / ctx.scale,
                            pixels.height() / ctx.scale);
        p.drawImage(target, RedactedPixels::of(image, ctx.state->annotations, ctx.scale, ctx.caches->effects,
                                               pixels));
    }
    RenderContext inner = ctx;
    inner.painter = &p;
    for (const Annotation &other : ctx.state->annotations) {
        if (showsEnlarged(other.tool))
            AnnotationRenderer::draw(other, inner);
    }
}

} // namespace

QColor ToolDrawing::colorOf(quint32 rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | (rgb & 0xFFFFFFu)));
}

QColor ToolDrawing::textColor(const Annotation &a)
{
    if (a.textPreset != TextPreset::filled)
        return colorOf(a.color);
    return (a.color & 0xFFFFFFu) == 0xFFFFFFu ? QColor(17, 18, 20) : QColor(Qt::white);
}

QFont ToolDrawing::onDevice(const QFont &font, const QPaintDevice *device)
{
    QFont sized = font;
    const int dpi = device ? device->logicalDpiY() : 72;
    if (dpi > 0)
        sized.setPointSizeF(font.pointSizeF() * 72.0 / dpi);
    return sized;
}

void ToolDrawing::nothing(const Annotation &, RenderContext &) {}

void ToolDrawing::rect(const Annotation &a, RenderContext &ctx)
{
    strokeWithShadow(a, ctx, roundedRect(boxOf(a), 3));
}

void ToolDrawing::filledRect(const Annotation &a, RenderContext &ctx)
{
    const QPainterPath path = roundedRect(boxOf(a), 3);
    const QColor color = colorOf(a.color);
    drawParts(a, ctx, {{[=](QPainter &p) { p.fillPath(path, color); }, objectShadow(ctx)}});
}

void ToolDrawing::ellipse(const Annotation &a, RenderContext &ctx)
{
    QPainterPath path;
    path.addEllipse(boxOf(a));
    strokeWithShadow(a, ctx, path);
}

void ToolDrawing::line(const Annotation &a, RenderContext &ctx)
{
    QPainterPath path;
    path.moveTo(a.start);
    path.lineTo(a.end);
    strokeWithShadow(a, ctx, path);
}

void ToolDrawing::arrow(const Annotation &a, RenderContext &ctx)
{
    AnnotationGeometry::ArrowPaths paths = AnnotationGeometry::arrowPaths(a, ctx.settings);
    if (paths.head.isEmpty())
        return;
    paths.head.setFillRule(Qt::WindingFill);
    const QColor color = colorOf(a.color);
    const QPen pen = strokePen(color, StrokeMetrics::of(a.stroke).width);
    // Shaft and head are one group: one shadow, and no doubled ink where they overlap.
    drawParts(a, ctx,
              {{[=](QPainter &p) {
                    if (paths.shaft) {
                        p.setPen(pen);
                        p.setBrush(Qt::NoBrush);
                        p.drawPath(*paths.shaft);
                    }
                    p.fillPath(paths.head, color);
                },
                objectShadow(ctx)}});
}

void ToolDrawing::text(const Annotation &a, RenderContext &ctx)
{
    if (a.text.isEmpty())
        return;
    const QSizeF size = AnnotationGeometry::textSize(a);
    const QRectF box(a.start, QSizeF(size.width() + 12, size.height() + 6));
    const QRectF glyphs(a.start + QPointF(6, 3), size);
    const LayerPart letters = glyphPart(a, a.text, glyphs);
    if (!drawsPlate(a.textPreset)) {
        drawParts(a, ctx, {letters});
        return;
    }
    const QColor plate = a.textPreset == TextPreset::filled ? colorOf(a.color) : QColor(255, 255, 255, 217);
    const QPainterPath path = roundedRect(box, 5);
    // The plate casts the shadow, the glyphs on it do not.
    drawParts(a, ctx, {{[=](QPainter &p) { p.fillPath(path, plate); }, objectShadow(ctx)}, letters});
}

void ToolDrawing::counter(const Annotation &a, RenderContext &ctx)
{
    const double r = StrokeMetrics::of(a.stroke).counterRadius;
    const QRectF circle(a.start.x() - r, a.start.y() - r, 2 * r, 2 * r);
    const QColor color = colorOf(a.color);
    const QColor digits = (a.color & 0xFFFFFFu) == 0xFFFFFFu ? QColor(17, 17, 17) : QColor(Qt::white);
    const QString number = QString::number(ctx.state ? ctx.state->counterNumber(a.id) : 1);
    const QFont font = AnnotationGeometry::systemFont(r, QFont::Bold);
    drawParts(a, ctx,
              {{[=](QPainter &p) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(color);
                    p.drawEllipse(circle);
                },
                objectShadow(ctx)},
               {[=](QPainter &p) {
                    p.setFont(onDevice(font, p.device()));
                    p.setPen(digits);
                    p.drawText(circle, Qt::AlignCenter, number);
                },
                std::nullopt}});
}

void ToolDrawing::highlighter(const Annotation &a, RenderContext &ctx)
{
    QColor color = colorOf(a.color);
    color.setAlphaF(0.45);
    ctx.painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    ctx.painter->fillRect(AnnotationGeometry::bounds(a, ctx.scale, ctx.settings), color);
}

void ToolDrawing::pencil(const Annotation &a, RenderContext &ctx)
{
    strokeWithShadow(a, ctx, AnnotationGeometry::pencilPath(a, ctx.settings));
}

void ToolDrawing::redaction(const Annotation &a, RenderContext &ctx)
{
    const QRectF rect = boxOf(a);
    if (rect.width() < 1 || rect.height() < 1 || !ctx.state)
        return;
    const QImage &image = ctx.state->image;
    const QRectF r = rect.intersected(QRectF(0, 0, image.width() / ctx.scale, image.height() / ctx.scale));
    if (r.width() < 1 || r.height() < 1)
        return;
    const std::optional<EffectCache::Patch> patch = ctx.caches->effects.patch(a, image, ctx.scale);
    QPainter &p = *ctx.painter;
    QRectF clip = r;
    // Each patch pixel over the pixel it was made from: at the document's own scale this is a copy.
    const QRect px = patch ? patch->pixels : pixelsOutward(r, ctx.scale);
    QRectF target(px.x() / ctx.scale, px.y() / ctx.scale, px.width() / ctx.scale, px.height() / ctx.scale);
    const QTransform device = p.deviceTransform();
    if (device.type() <= QTransform::TxScale) {
        // At any other scale every target pixel the rectangle touches is covered whole by the patch: a
        // pixel left out, or shared with the image beneath, would show a resampled piece of what lies
        // under the rectangle.
        const QTransform back = device.inverted();
        clip = back.mapRect(QRectF(device.mapRect(r).toAlignedRect()));
        target = back.mapRect(QRectF(device.mapRect(target).toAlignedRect()));
    }
    p.setClipRect(clip, Qt::IntersectClip);
    // A patch that cannot be made hides the pixels all the same: a redaction never fails open.
    if (!patch) {
        p.fillRect(target, QColor::fromRgba(RedactedPixels::failedFill));
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, patch->image);
    }
    if (a.tool == Tool::blur && a.blurMode == BlurMode::secure)
        AnnotationRenderer::drawSecureGrid(p, r);
}

void ToolDrawing::spotlight(const Annotation &a, RenderContext &ctx)
{
    if (!ctx.state)
        return;
    const QImage &image = ctx.state->image;
    const QRectF imageRect(0, 0, image.width() / ctx.scale, image.height() / ctx.scale);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(imageRect);
    path.addPath(roundedRect(boxOf(a), 8));
    QPainter &p = *ctx.painter;
    const std::optional<QImage> mask = ctx.caches->masks.mask(image);
    if (!mask) {
        p.fillPath(path, QColor(0, 0, 0, 140));
        return;
    }
    // The dimming takes the screenshot's own coverage: black at the mask's alpha, scaled to points.
    QBrush brush(*mask);
    brush.setTransform(QTransform::fromScale(1 / ctx.scale, 1 / ctx.scale));
    p.setClipRect(imageRect, Qt::IntersectClip);
    p.setOpacity(0.55);
    p.fillPath(path, brush);
}

void ToolDrawing::lens(const Annotation &a, RenderContext &ctx)
{
    const QRectF lens = boxOf(a);
    if (lens.width() < 2 || lens.height() < 2 || !ctx.state)
        return;
    const QRectF source = AnnotationGeometry::lensSourceRect(a);
    const QColor color = colorOf(a.color);
    const double w = StrokeMetrics::of(a.stroke).lensOutlineWidth;
    const QPainterPath lensShape = AnnotationGeometry::lensShapePath(a.lensShape, lens);
    const QPainterPath sourceShape = AnnotationGeometry::lensShapePath(a.lensShape, source);

    QPainterPath callout;
    if (a.control && length(source.center() - lens.center()) > 1) {
        callout = sourceShape;
        const QPointF e = AnnotationGeometry::edgePoint(a.lensShape, source, lens.center());
        const QPointF g = AnnotationGeometry::edgePoint(a.lensShape, lens, source.center());
        // Only where the two outlines do not overlap along the line between their centres.
        if (length(g - source.center()) > length(e - source.center())) {
            callout.moveTo(e);
            callout.lineTo(g);
        }
    }
    const QPen calloutPen = strokePen(color, std::max(w * 0.5, 1.5));
    const QPen outlinePen = strokePen(color, w);
    // The enlarged picture is kept with the lens: it changes only with the image, the lens or what it
    // shows enlarged.
    LayerCache::Key key = layerKey(a, ctx);
    key.imageKey = ctx.state->image.cacheKey();
    for (const Annotation &other : ctx.state->annotations) {
        if (showsEnlarged(other.tool))
            key.beneath.append(other);
    }
    // Callout and body cast one shadow together: two would cost a second blur of the whole box.
    drawParts(a, ctx,
              {{[=](QPainter &p) {
                    p.strokePath(callout, calloutPen);
                    p.fillPath(lensShape, Qt::white);
                },
                objectShadow(ctx)},
               {[&](QPainter &p) { drawLensContent(p, a, ctx, lens, source); }, std::nullopt},
               {[=](QPainter &p) { p.strokePath(lensShape, outlinePen); }, std::nullopt}},
              key, LayerCache::Keep::always);
}

void ToolDrawing::measure(const Annotation &a, RenderContext &ctx)
{
    const double len = length(a.end - a.start);
    if (len <= 0.5)
        return;
    const StrokeMetrics metrics = StrokeMetrics::of(a.stroke);
    const QPointF n =
        QPointF(-(a.end.y() - a.start.y()), a.end.x() - a.start.x()) / len * metrics.measureTickHalfLength;
    QPainterPath path;
    path.moveTo(a.start);
    path.lineTo(a.end);
    path.moveTo(a.start - n);
    path.lineTo(a.start + n);
    path.moveTo(a.end - n);
    path.lineTo(a.end + n);

    const QColor color = colorOf(a.color);
    const AnnotationGeometry::MeasureLabel label = AnnotationGeometry::measureLabel(a, ctx.scale);
    const bool pale = color.valueF() > 0.8 && color.hsvSaturationF() < 0.5;
    const QColor ink = pale ? QColor(17, 18, 20) : QColor(Qt::white);
    std::optional<Shadow> shadow;
    if (ctx.settings.objectShadow)
        shadow = Shadow{QColor(0, 0, 0, 64), {0, 1}, 4};
    const double lw = metrics.measureLineWidth;
    drawParts(
        a, ctx,
        {{[=](QPainter &p) {
              // A light halo keeps the line visible on any background.
              p.strokePath(path, strokePen(QColor(255, 255, 255, 204), lw + 2, Qt::FlatCap));
              p.strokePath(path, strokePen(color, lw, Qt::FlatCap));
          },
          std::nullopt},
         {[=](QPainter &p) { p.fillPath(roundedRect(label.rect, label.rect.height() / 2), color); }, shadow},
         {[=](QPainter &p) {
              p.setFont(onDevice(label.font, p.device()));
              p.setPen(ink);
              p.drawText(label.rect, Qt::AlignCenter, label.text);
          },
          std::nullopt}});
}

void ToolDrawing::sticker(const Annotation &a, RenderContext &ctx)
{
    const QRectF rect = boxOf(a);
    if (a.text.isEmpty() || rect.width() < 2 || rect.height() < 2)
        return;
    const QFont probe = emojiFont(100);
    const QSizeF measured = AnnotationGeometry::fontMetrics(probe).size(0, a.text);
    if (measured.width() <= 0 || measured.height() <= 0)
        return;
    const double size = std::min(rect.width() / measured.width(), rect.height() / measured.height()) * 100;
    const QFont font = emojiFont(size);
    const QString text = a.text;
    drawParts(a, ctx,
              {{[=](QPainter &p) {
                    p.setFont(onDevice(font, p.device()));
                    p.setPen(Qt::black);
                    p.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, text);
                },
                objectShadow(ctx)}});
}

void ToolDrawing::picture(const Annotation &a, RenderContext &ctx)
{
    const QImage *picture = pictureOf(a, ctx);
    if (!picture)
        return;
    const QImage shown = *picture;
    const QRectF rect = boxOf(a);
    drawParts(a, ctx,
              {{[=](QPainter &p) {
                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                    p.drawImage(rect, shown);
                },
                objectShadow(ctx)}});
}

} // namespace quillo
