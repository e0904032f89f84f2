// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoEffects.h"

#include "annotation/AnnotationRenderer.h"
#include "imaging/FastBlur.h"
#include "video/VideoAnnotation.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillo {

namespace {

// Frame times are multiples of 1/f in floating point; a span edge on a frame's boundary belongs to that
// frame.
constexpr double timeSlack = 1e-6;

} // namespace

bool VideoEffects::effectIsActive(const Effect &effect, double time, double frameDuration)
{
    return time < effect.end && time + frameDuration > effect.start + timeSlack;
}

bool VideoEffects::overlayIsActive(const Overlay &overlay, double time)
{
    return VideoAnnotation::isVisible(overlay.start, overlay.end, time);
}

QRect VideoEffects::patchRect(const QRectF &rect, double pixelsPerPoint, const QSize &frame)
{
    const double g = pixelsPerPoint;
    const int left = int(std::floor(rect.left() * g));
    const int top = int(std::floor(rect.top() * g));
    const int right = int(std::ceil(rect.right() * g));
    const int bottom = int(std::ceil(rect.bottom() * g));
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(), frame));
}

int VideoEffects::pixelateBlock(double pixelsPerPoint)
{
    return std::max(6, int(std::round(10 * pixelsPerPoint)));
}

QImage VideoEffects::patch(const Effect &effect, const QImage &frame, const QRect &pixels,
                           double pixelsPerPoint)
{
    const QImage source = frame.copy(pixels);
    if (effect.pixelate) {
        const std::optional<QImage> mosaic =
            AnnotationRenderer::pixelate(source, pixelateBlock(pixelsPerPoint), effect.seed, pixelateNoise);
        return mosaic.value_or(QImage());
    }
    return FastBlur::gaussian(source, blurSigma(pixelsPerPoint), FastBlur::Edges::clamp);
}

void VideoEffects::apply(const QList<Effect> &effects, QImage &frame, const QSizeF &stage)
{
    applyAt(effects, frame, QPoint(), frame.size(), stage);
}

void VideoEffects::applyAt(const QList<Effect> &effects, QImage &region, const QPoint &offset,
                           const QSize &frameSize, const QSizeF &stage)
{
    if (stage.width() <= 0 || effects.isEmpty())
        return;
    const double g = frameSize.width() / stage.width();
    std::vector<std::pair<QRect, QImage>> patches;
    for (const Effect &effect : effects) {
        const QRect pixels = patchRect(effect.rect, g, frameSize).translated(-offset);
        if (pixels.width() < 1 || pixels.height() < 1)
            continue;
        QImage made = patch(effect, region, pixels, g);
        if (!made.isNull())
            patches.emplace_back(pixels, std::move(made));
    }
    QPainter painter(&region);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const auto &[pixels, image] : patches)
        painter.drawImage(pixels.topLeft(), image);
}

bool VideoEffects::anyActive(double time, double frameDuration, const QList<Effect> &effects,
                             const QList<Overlay> &overlays)
{
    return std::any_of(effects.cbegin(), effects.cend(),
                       [&](const Effect &e) { return effectIsActive(e, time, frameDuration); }) ||
           std::any_of(overlays.cbegin(), overlays.cend(),
                       [&](const Overlay &o) { return overlayIsActive(o, time); });
}

void VideoEffects::renderFrame(QImage &frame, double time, double frameDuration, const QList<Effect> &effects,
                               const QList<Overlay> &overlays, const QSizeF &stage)
{
    renderRegion(frame, QPoint(), frame.size(), time, frameDuration, effects, overlays, stage);
}

QRect VideoEffects::activeArea(double time, double frameDuration, const QList<Effect> &effects,
                               const QList<Overlay> &overlays, const QSize &frameSize, const QSizeF &stage)
{
    QRect area;
    if (stage.width() > 0) {
        const double g = frameSize.width() / stage.width();
        for (const Effect &effect : effects) {
            if (effectIsActive(effect, time, frameDuration))
                area |= patchRect(effect.rect, g, frameSize);
        }
    }
    for (const Overlay &overlay : overlays) {
        if (overlayIsActive(overlay, time))
            area |= QRect(overlay.origin, overlay.image.size());
    }
    return area.intersected(QRect(QPoint(), frameSize));
}

void VideoEffects::renderRegion(QImage &region, const QPoint &offset, const QSize &frameSize, double time,
                                double frameDuration, const QList<Effect> &effects,
                                const QList<Overlay> &overlays, const QSizeF &stage)
{
    QList<Effect> active;
    for (const Effect &effect : effects) {
        if (effectIsActive(effect, time, frameDuration))
            active.append(effect);
    }
    applyAt(active, region, offset, frameSize, stage);
    std::optional<QPainter> painter;
    for (const Overlay &overlay : overlays) {
        if (!overlayIsActive(overlay, time))
            continue;
        if (!painter)
            painter.emplace(&region);
        painter->drawImage(overlay.origin - offset, overlay.image);
    }
}

} // namespace quillo
