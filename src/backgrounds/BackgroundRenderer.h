// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EdgeInsets.h"
#include "backgrounds/CompositionLayout.h"
#include "backgrounds/CompositionPainter.h"
#include "core/BackgroundPresetData.h"

#include "core/Error.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace quillo {

class Scheduler;
class WallpaperProvider;

// The layout rule of a composition and the pictures behind a screenshot: gradients, the gradient that suits
// a screenshot, the desktop or a custom picture (blurred on request). The geometry and the analyses are pure;
// the pictures are cached by the instance (one per process, made by the composition root). Main thread only.
//
// A large picture file is decoded on a worker: the paint that first asks for it gets the picture shown
// before (or the fallback colour) at once, and pictureArrived() asks for a repaint once it is ready.
class BackgroundRenderer : public QObject
{
    Q_OBJECT

public:
    // The desktop picture file of a display (none: the primary one), read when no wallpaper snapshot exists
    // and there is no provider to ask.
    using DesktopPictureFile = std::function<std::optional<QString>(std::optional<quint32> displayId)>;

    // Both may be empty: no wallpaper then, and image recipes fall back to a plain colour.
    // A new wallpaper snapshot drops the wallpaper pictures made from the old one.
    explicit BackgroundRenderer(const WallpaperProvider *wallpapers = nullptr,
                                DesktopPictureFile desktopPictureFile = {}, QObject *parent = nullptr);

    // Recipes come from settings files and presets: padding, corners and inset are bounded here so that a
    // hand-edited 1e9 cannot ask for a picture of gigabytes, and a value that is not a number reads as 0.
    static constexpr double maxPadding = 1000;
    static constexpr double maxCorners = 1000;
    static constexpr double maxInset = 200;
    static BackgroundPresetData bounded(const BackgroundPresetData &recipe);

    // The canvas and the screenshot's place for a screenshot of size points; trim is the uniform border
    // found by contentInsets, honoured only with autoBalance and no device. The recipe is bounded first.
    static CompositionLayout layout(const BackgroundPresetData &recipe, const QSizeF &size,
                                    const EdgeInsets &trim = {});
    // The uniform border of a screenshot in points (scale: its pixels per point), at most 15 % a side.
    static EdgeInsets contentInsets(const QImage &image, double scale);

    // The colourful preset (0..9) nearest in hue to the screenshot's dominant colour, else the light (10)
    // or dark (11) neutral by brightness.
    static int matchingGradientIndex(const QImage &image);

    // Aspect bucket of a canvas: quarter octaves of width / height, -8..8.
    static int aspectBucket(const QSizeF &canvas);
    // Pixel size of the gradient picture of a bucket: the longer side 1024.
    static QSize gradientPictureSize(int bucket);

    // The gradient of preset index (clamped) for a canvas of that size; none when it cannot be rendered.
    std::optional<QImage> gradientImage(int index, const QSizeF &canvas);
    // What gradientImage keeps a picture under, and the picture it would make (a null image when it cannot
    // be rendered): reads only values (any thread).
    static QString gradientKey(int index, const QSizeF &canvas);
    static QImage renderGradient(int index, const QSizeF &canvas);
    // The gradient pictures made so far, by gradientKey: a copy a worker may read.
    QHash<QString, QImage> gradientPictures();
    // Keeps a gradient picture a capture's backdrop used (made by renderGradient on a worker, or taken from
    // gradientPictures): it is the one still kept once the others are released when idle.
    void keepGradient(const QString &key, const QImage &picture);
    // The last screenshot shadow made (by CompositionPainter::shadowKey), kept for the next capture of the
    // same size: captures of one screen or window come one after the other.
    struct KeptShadow
    {
        QString key;
        CompositionPainter::Shadow shadow;
    };
    std::optional<KeptShadow> keptShadow();
    void keepShadow(const KeptShadow &shadow);
    // A kept shadow of at most this many bytes stays when idle (a 1080p screenshot's is about 0.3 MB).
    static constexpr qint64 keptShadowBytes = 2 << 20;
    // The picture of an image recipe: the custom file or the desktop picture of displayId (none: the
    // primary display), blurred when asked; none when there is none.
    std::optional<QImage> backgroundImage(const BackgroundPresetData &recipe,
                                          std::optional<quint32> displayId = std::nullopt);
    // Finishes once the picture backgroundImage() would give for the recipe is decoded and cached (at once
    // when it is, or when there is none to decode): for callers that must not show a stand-in.
    QFuture<void> whenLoaded(const BackgroundPresetData &recipe,
                             std::optional<quint32> displayId = std::nullopt);
    // Drops every wallpaper picture (a new snapshot was taken).
    void forgetWallpapers();
    // From now on the pictures kept for later paints (gradients but the one used last, decoded pictures and
    // the painters' shrunk copies) are dropped once none has been asked for during idleReleaseMs (checked
    // that often, so they go one to two periods after the last paint); the next paint makes them again.
    void releaseWhenIdle(Scheduler &scheduler);
    static constexpr qint64 idleReleaseMs = 60000;

    // Files of more pixels than this are decoded on a worker; a smaller one costs less than a repaint.
    static constexpr qint64 inlineDecodePixels = 2'000'000;

    // Decoded under the allocation limit, the orientation applied, at most 3200 pixels on the longer side;
    // none for anything that is not a readable image file.
    static std::optional<QImage> loadImage(const QString &path);
    // The blurred backdrop picture: a Gaussian of sigma 40 pixels with clamped edges, computed by box passes
    // on a copy scaled down so that the sigma is about 10 of its pixels. The answer keeps that smaller size
    // (it is only ever stretched over a canvas).
    static QImage blurred(const QImage &picture);
    // Draws the picture into rect so that it covers it, centred and cropped.
    static void drawAspectFill(const QImage &picture, QPainter &painter, const QRectF &rect);
    // picture reduced to what rect (points) covers on the painter's device, by averaging every source
    // pixel into the one it falls in; the painter's own bilinear filter samples only four of them and
    // turns fine detail into moiré. Unchanged when it is not larger than that.
    // Kept per picture and size, so that repainting a canvas does not average the picture again.
    static QImage reducedFor(const QImage &picture, const QPainter &painter, const QRectF &rect);

    static constexpr double blurSigma = 40;
    static constexpr int loadLongestSide = 3200;
    // The fallback fill of an image recipe without a picture.
    static constexpr quint32 fallbackColor = 0xDDD6FE;

    // Cache sizes, for tests.
    int gradientCacheSize() const { return int(m_gradients.size()); }
    int imageCacheSize() const { return int(m_images.size()); }

signals:
    // A picture decoded in the background is ready: paints that showed a stand-in are out of date.
    void pictureArrived();

private:
    // Where the picture of a recipe comes from: a wallpaper snapshot, else a file.
    struct Origin
    {
        QString key;
        std::optional<QImage> snapshot;
        QString file;
        bool blur = false;
    };
    struct Decode
    {
        std::shared_ptr<QPromise<void>> stored;
        int wallpaperGeneration = 0;
    };

    std::optional<Origin> originOf(const BackgroundPresetData &recipe,
                                   std::optional<quint32> displayId) const;
    std::optional<QImage> filePicture(const Origin &origin);
    void startDecode(const Origin &origin);
    void storeDecoded(const QString &key, const Result<QImage> &picture);
    std::optional<QImage> shown(const std::optional<QImage> &picture);
    std::optional<QImage> cachedPicture(const QString &key,
                                        const std::function<std::optional<QImage>()> &load, bool blur);
    void store(const QString &key, const QImage &picture);
    // The picture of a file, decoded and blurred as asked: on any thread.
    static std::optional<QImage> decoded(const QString &path, bool blur);

    const WallpaperProvider *m_wallpapers;
    DesktopPictureFile m_desktopPictureFile;
    QHash<QString, QImage> m_gradients;
    QHash<QString, QImage> m_images;
    QHash<QString, Decode> m_decoding;
    // Large files that could not be decoded, so that each paint does not try again.
    QSet<QString> m_failed;
    // The last picture handed out: the stand-in while another is decoded.
    std::optional<QImage> m_shown;
    void used();
    void armRelease();
    void releaseIfUnused(quint64 usesThen);
    void releasePictures();
    void storeGradient(const QString &key, const QImage &picture);
    Scheduler *m_idleScheduler = nullptr;
    // The gradient a capture's backdrop used last.
    QString m_captureGradient;
    std::optional<KeptShadow> m_shadow;
    quint64 m_uses = 0;
    bool m_releaseArmed = false;
    // Counts wallpaper changes, so that a decode of an old desktop picture is not stored.
    int m_wallpaperGeneration = 0;
};

} // namespace quillo
