// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/CompositionLayout.h"
#include "backgrounds/SpareCanvas.h"
#include "core/BackgroundPresetData.h"
#include "core/Error.h"

#include <QFuture>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace quillo {

class BackgroundRenderer;

// Paints a screenshot on its background: the backdrop, the shadow, the rounded and bordered screenshot or
// the device around it, whatever is drawn over the screenshot (annotations), and the phone island last. The
// pipeline's automatic background and the composition of an editor document both draw through it.
//
// Everything that does not depend on the screenshot's pixels (backdrop, shadow, device body) is kept as one
// layer at the target's pixel size when drawing onto a painter, so a redraw with the same recipe and geometry
// only draws the screenshot. A picture made by render() paints its layer in place and keeps nothing. One
// painter is used on one thread; the renderer's caches are read on the main thread only, so a painter on a
// worker draws scenes whose backdrop was resolved beforehand.
class CompositionPainter
{
public:
    // The screenshot's blurred shadow mask and where it goes, in canvas points.
    struct Shadow
    {
        QImage soft;
        QRectF target;
    };
    struct Scene
    {
        BackgroundPresetData recipe; // drawn as it is: the caller decides whether it is on
        CompositionLayout layout;
        QImage image;
        QRectF imageRect;                 // where the image goes (inside content; content with no expansion)
        int gradientIndex = 2;            // the preset drawn for a gradient backdrop
        std::optional<quint32> displayId; // whose desktop picture an image backdrop shows
        // What drawn-over content is clipped to without a device (a device clips to its screen).
        QPainterPath overlayClip;
        // The backdrop's picture (gradient or image) once resolveBackdrop has fetched it; a null image
        // draws what a missing picture draws. With it, drawing asks the renderer nothing.
        std::optional<QImage> backdrop;
        // The shadow made beforehand by shadowFor at the pixels per point the scene is rendered at (it does
        // not depend on the backdrop, so it can be made while the backdrop is still being chosen); render
        // makes it when absent.
        std::optional<Shadow> shadow;
    };
    // Draws over the screenshot in canvas points; the painter is clipped and restored around it.
    using Overlay = std::function<void(QPainter &)>;

    // Largest bitmap a composition may ask for; a bigger one is refused with a message rather than
    // allocated (a 1e6-point padding would otherwise ask for terabytes).
    static constexpr qint64 maxBitmapPixels = 100'000'000;
    static constexpr int maxBitmapSide = 32767; // also the raster engine's limit
    // Largest cached layer of a drawing onto a painter (a canvas zoomed far in draws without one).
    static constexpr qint64 maxLayerPixels = 16'000'000;

    explicit CompositionPainter(BackgroundRenderer &pictures) : m_pictures(&pictures) {}
    // Without a renderer, for a job on a worker: its scenes come with their backdrop resolved.
    CompositionPainter() = default;

    // The renderer whose caches resolve backdrops; null for a painter of a worker job.
    BackgroundRenderer *pictures() const { return m_pictures; }

    // Fetches the scene's backdrop picture from the renderer's caches (main thread), so that the scene can
    // be drawn anywhere.
    void resolveBackdrop(Scene &scene);
    // Finishes once resolveBackdrop would find the scene's picture decoded (a large file decodes on a
    // worker; until then the renderer answers a stand-in).
    QFuture<void> whenBackdropLoaded(const Scene &scene);
    // The same for a scene of that recipe (drawn with its background on) and display.
    QFuture<void> whenBackdropLoaded(const BackgroundPresetData &recipe, std::optional<quint32> displayId);

    // The painter's user space is the layout's canvas in points, top-left origin; deviceScale is device
    // pixels per point of the target (shadow offset and blur are sized in it).
    void draw(QPainter &painter, const Scene &scene, double deviceScale, const Overlay &overlay = {});
    // A new sRGB bitmap of the canvas at pixelsPerPoint; an Error when its size is below one pixel or above
    // the limit, or when it cannot be allocated. Its memory comes from spare when that has some ready.
    // Premultiplied ARGB32, RGB32 when every pixel came out opaque, or RGB888 (see setThreeBytesAbove).
    // With rowsPainted, the picture's rows are painted a few hundred at a time and rowsPainted(first, end)
    // is called on a band's thread as soon as the rows [first, end) are final (calls may overlap), so that
    // whoever lent the screenshot can let go of what is drawn.
    using RowsPainted = std::function<void(int first, int end)>;
    Result<QImage> render(const Scene &scene, double pixelsPerPoint, const Overlay &overlay = {},
                          const SpareCanvas::Taker &spare = {}, const RowsPainted &rowsPainted = {});
    // The shadow render draws for the scene at pixelsPerPoint; none when it draws none. Reads only values.
    static std::optional<Shadow> shadowFor(const Scene &scene, double pixelsPerPoint);
    // What shadowFor's answer depends on, so that one made before can stand in for it; none when it draws
    // none or when its shape comes from the screenshot's own transparent pixels.
    static std::optional<QString> shadowKey(const Scene &scene, double pixelsPerPoint);
    // round(canvas x pixelsPerPoint), halves away from zero; the Error render would answer otherwise.
    static Result<QSize> bitmapSize(const QSizeF &canvas, double pixelsPerPoint);

    // Pictures of more than bytes at three bytes a pixel are painted so when nothing drawn can leave a
    // see-through pixel; by default those too large for a spare canvas.
    void setThreeBytesAbove(qint64 bytes) { m_threeBytesAbove = bytes; }

    // Bytes of the layers kept for redraws.
    qint64 keptLayerBytes() const;

    // Pixels per point of a picture file of the composition: the screenshot's own scale, except that X post
    // and Mac App Store canvases come out 1200 and 2880 pixels wide (only with the background on).
    static double outputScale(const BackgroundPresetData &recipe, const CompositionLayout &layout,
                              double scale);
    // Radius of the screenshot's corners by the recipe.
    static double cornerRadius(const BackgroundPresetData &recipe);
    static QPainterPath shotPath(const BackgroundPresetData &recipe, const QRectF &imageRect);
    // Opacity of the drop shadow, 0 for none.
    static double shadowOpacity(const BackgroundPresetData &recipe);

private:
    struct Layer
    {
        QString key;
        QImage pixels;
    };

    std::optional<QImage> backdropPicture(const Scene &scene);
    const QImage &backdropLayer(const Scene &scene, const QSize &pixels, double deviceScale);
    // A new bitmap of the backdrop, shadow and device body; null when it cannot be allocated.
    QImage paintedLayer(const Scene &scene, const QSize &pixels, double deviceScale);
    void paintBackdrop(QPainter &painter, const Scene &scene);
    void paintUnlayered(QPainter &painter, const Scene &scene, double deviceScale);
    // Made once per picture.
    static Shadow shadowOf(const Scene &scene, const QSize &pixels, double deviceScale);
    static void paintShadow(QPainter &painter, const Scene &scene, const Shadow &shadow);
    // Backdrop, shadow and device body.
    void paintLayerContent(QPainter &painter, const Scene &scene, const std::optional<Shadow> &shadow);
    // Whether no pixel of the scene (its backdrop resolved) can come out see-through.
    static bool certainlyOpaque(const Scene &scene, const Overlay &overlay);
    // Where the screenshot hides whatever is beneath it, in canvas points: drawing the backdrop and the
    // shadow there would be wasted. Empty when that is not known (a picture with alpha, a device frame).
    static QRegion underOpaqueScreenshot(const Scene &scene);
    // How many horizontal bands a picture is painted in, each on its own thread.
    static int bandCount(const QSize &pixels, bool small);
    void warmReducedPictures(const Scene &scene, double pixelsPerPoint, const std::optional<Shadow> &shadow);
    QString layerKey(const Scene &scene, const QSize &pixels, double deviceScale);
    static void paintScreenshot(QPainter &painter, const Scene &scene, const Overlay &overlay);

    BackgroundRenderer *m_pictures = nullptr;
    // The canvas and the pipeline each keep theirs.
    std::array<Layer, 2> m_layers;
    int m_nextLayer = 0;
    qint64 m_threeBytesAbove = SpareCanvas::maxBytes;
};

} // namespace quillo
