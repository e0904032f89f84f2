// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EdgeInsets.h"
#include "backgrounds/CompositionLayout.h"
#include "core/BackgroundPresetData.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace quillo {

class WallpaperProvider;

// The layout rule of a composition and the pictures behind a screenshot: gradients, the gradient that suits
// a screenshot, the desktop or a custom picture (blurred on request). The geometry and the analyses are pure;
// the pictures are cached by the instance (one per process, made by the composition root). Main thread only.
class BackgroundRenderer : public QObject
{
    Q_OBJECT

public:
    // The desktop picture file of the primary display when no wallpaper snapshot exists.
    using DesktopPictureFile = std::function<std::optional<QString>()>;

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
    // Mean of R + G + B over an RGBA8888 buffer, 0..1.
    static double meanBrightness(const uchar *rgba, int width, int height);

    // Aspect bucket of a canvas: quarter octaves of width / height, -8..8.
    static int aspectBucket(const QSizeF &canvas);
    // Pixel size of the gradient picture of a bucket: the longer side 1024.
    static QSize gradientPictureSize(int bucket);

    // The gradient of preset index (clamped) for a canvas of that size; none when it cannot be rendered.
    std::optional<QImage> gradientImage(int index, const QSizeF &canvas);
    // The picture of an image recipe: the custom file or the desktop picture of displayId (none: the
    // primary display), blurred when asked; none when there is none.
    std::optional<QImage> backgroundImage(const BackgroundPresetData &recipe,
                                          std::optional<quint32> displayId = std::nullopt);
    // Drops every wallpaper picture (a new snapshot was taken).
    void forgetWallpapers();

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
    static QImage reducedFor(const QImage &picture, const QPainter &painter, const QRectF &rect);

    static constexpr double blurSigma = 40;
    static constexpr int loadLongestSide = 3200;
    // The fallback fill of an image recipe without a picture.
    static constexpr quint32 fallbackColor = 0xDDD6FE;

    // Cache sizes, for tests.
    int gradientCacheSize() const { return int(m_gradients.size()); }
    int imageCacheSize() const { return int(m_images.size()); }

private:
    std::optional<QImage> cachedPicture(const QString &key,
                                        const std::function<std::optional<QImage>()> &load, bool blur);

    const WallpaperProvider *m_wallpapers;
    DesktopPictureFile m_desktopPictureFile;
    QHash<QString, QImage> m_gradients;
    QHash<QString, QImage> m_images;
};

} // namespace quillo
