// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/PreferenceTypes.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace quillo {

// Small toolbox of raster operations. No operation changes its input; each answers a new image, or
// none when the image cannot be made (null input, no memory), and callers keep what they had.
class ImageOps
{
public:
    ImageOps() = delete;

    // Pixels as RGBA8888, alpha premultiplied, sRGB, rows top to bottom, exactly 4 x width bytes per row.
    struct Bitmap
    {
        int width = 0;
        int height = 0;
        QByteArray data;
        // Little-endian RGBA: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31. 0 outside the bitmap.
        quint32 pixel(int x, int y) const;
    };

    // Largest decoded image accepted from outside, in megabytes of decoded pixels.
    static constexpr int decodeLimitMegabytes = 512;

    // The same pixels in sRGB (an image without a colour space is taken as sRGB already).
    static QImage inSRgb(const QImage &image);
    // image.convertToFormat(QImage::Format_Grayscale8), pixel for pixel, made in strips on every core: a
    // screen's conversion takes milliseconds on one, ahead of everything that reads it.
    static QImage grey(const QImage &image);
    // The 32-bit formats with alpha: ARGB32 and RGBA8888, premultiplied or not.
    static bool isAlpha32(QImage::Format format);
    // Whether every pixel of rows [first, end) has full alpha, for an isAlpha32 format; false for any other.
    static bool opaqueRows(const QImage &image, int first, int end);
    // size scaled down (never up) so that the longer side is at most longestSide, each side at least 1.
    static QSize fittedSize(const QSize &size, int longestSide);
    // Scaled down (never up) so that the longer side is at most longestSide.
    static std::optional<Bitmap> bitmap(const QImage &image, std::optional<int> longestSide = std::nullopt);
    // sRGB colour of one pixel (premultiplied components, alpha always 1); none outside the image.
    static std::optional<QColor> color(const QImage &image, int x, int y);
    static std::optional<QImage> resize(const QImage &image, int width, int height);
    // Dots per inch written into every saved or copied image file.
    static double dotsPerInch(double scale) { return 72.0 * scale; }
    // The size in points of a picture from outside (opened, pinned, dropped or pasted): its pixels at the
    // resolution it carries (to the nearest whole dot per inch), 72 dots per inch being one pixel per point
    // (144 two, 96 three quarters of a point); a side without a resolution, or with one outside 1/8 to 8
    // times 72 dpi (maxDensityRatio), counts one pixel per point.
    static constexpr double maxDensityRatio = 8;
    static QSizeF pointSize(const QImage &image);
    static QSizeF pointSize(QSize pixels, int dotsPerMeterX, int dotsPerMeterY);
    // The file's bytes; an Error ("the image could not be encoded as PNG") for a null image, a scale that is
    // not a positive number (invalid), or when the encoder fails or is missing (failed). A PNG of pixels
    // that came unchanged from a PNG file (EncodedOrigin) keeps that file's pixel data.
    static Result<QByteArray> encode(const QImage &image, FileFormat format, double scale);
    // The outermost ring of pixels darkened by a black hairline at 18 %.
    static std::optional<QImage> hairlineBorder(const QImage &image);
    // Cropped to the smallest rectangle holding every pixel that is not fully transparent; none when
    // every pixel is.
    static std::optional<QImage> trimTransparent(const QImage &image);
    static std::optional<QImage> rotate(const QImage &image, bool clockwise);
    static std::optional<QImage> flip(const QImage &image, bool horizontal);
    // Pixel rectangle, top-left origin; clipped to the image, none when nothing of it lies inside.
    static std::optional<QImage> crop(const QImage &image, const QRect &pixels);
    // Images from outside (files, drops, pastes, history): only PNG, JPEG, HEIC, TIFF, WebP, GIF and BMP,
    // told by their first bytes, decoded under an allocation limit. Any other format, unreadable or
    // over-limit data is an Error of kind unreadable; load adds notFound for a missing file and
    // permissionDenied for one we may not read, and refuses anything but a regular file (unreadable) at once,
    // never waiting on it (core/RegularFile.h).
    static Result<QImage> decode(const QByteArray &bytes);
    static Result<QImage> load(const QString &path);
    // The same, shrunk while decoding (where the format can) to at most longestSide pixels on the longer
    // side; the allocation limit still holds for the picture's full size.
    static Result<QImage> load(const QString &path, std::optional<int> longestSide);
};

} // namespace quillo
