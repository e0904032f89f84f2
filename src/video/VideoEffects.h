// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>

namespace quillo {

// The per-frame work of an annotated export, on plain values so that it runs on a worker: pixelate and blur
// patches made from each frame, and still overlays laid over it while they are shown.
class VideoEffects
{
public:
    VideoEffects() = delete;

    struct Effect
    {
        bool pixelate = true; // else a Gaussian blur
        QRectF rect;          // stage points
        quint64 seed = 1;
        double start = 0; // seconds from the export's start (not clamped)
        double end = 0;
    };

    struct Overlay
    {
        QImage image;  // premultiplied ARGB
        QPoint origin; // render pixels, top left
        double start = 0;
        double end = 0;
    };

    static constexpr int pixelateNoise = 12;

    // A patch covers every frame shown at any moment of its span, so that a redaction leaves no frame of
    // the span uncovered when a span begins between two frames. frameDuration: 1 / output rate.
    static bool effectIsActive(const Effect &effect, double time, double frameDuration);
    static bool overlayIsActive(const Overlay &overlay, double time);

    // The frame's pixels under an effect: its rectangle scaled to the frame (g pixels per point), out to
    // whole pixels, clipped to the frame.
    static QRect patchRect(const QRectF &rect, double pixelsPerPoint, const QSize &frame);
    // Mosaic cell side: 10 points, at least 6 pixels.
    static int pixelateBlock(double pixelsPerPoint);
    static double blurSigma(double pixelsPerPoint) { return 6 * pixelsPerPoint; }

    // Paints the effects (each made from the unaffected frame, later ones on top) into frame in place.
    // stage: the picture's size in points.
    static void apply(const QList<Effect> &effects, QImage &frame, const QSizeF &stage);
    // The patch one effect lays over the frame at patchRect; null when none can be made.
    static QImage patch(const Effect &effect, const QImage &frame, const QRect &pixels,
                        double pixelsPerPoint);
    // Whether anything is laid over the frame shown at time.
    static bool anyActive(double time, double frameDuration, const QList<Effect> &effects,
                          const QList<Overlay> &overlays);
    // Applies the effects and overlays active at time; frames with none active are left untouched.
    static void renderFrame(QImage &frame, double time, double frameDuration, const QList<Effect> &effects,
                            const QList<Overlay> &overlays, const QSizeF &stage);
    // The pixels of a frame of frameSize that the effects and overlays active at time change; empty when
    // none is active.
    static QRect activeArea(double time, double frameDuration, const QList<Effect> &effects,
                            const QList<Overlay> &overlays, const QSize &frameSize, const QSizeF &stage);
    // renderFrame on a part of a frame of frameSize: region holds the frame's pixels from offset on and
    // covers activeArea, so that it comes out as the same part of the rendered frame.
    static void renderRegion(QImage &region, const QPoint &offset, const QSize &frameSize, double time,
                             double frameDuration, const QList<Effect> &effects,
                             const QList<Overlay> &overlays, const QSizeF &stage);

private:
    static void applyAt(const QList<Effect> &effects, QImage &region, const QPoint &offset,
                        const QSize &frameSize, const QSizeF &stage);
};

} // namespace quillo
