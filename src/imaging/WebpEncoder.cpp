// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/WebpEncoder.h"

#include <webp/encode.h>

#include <algorithm>
#include <memory>

namespace quillo {

namespace {

struct PictureFree
{
    void operator()(WebPPicture *picture) const { WebPPictureFree(picture); }
};

struct WriterClear
{
    void operator()(WebPMemoryWriter *writer) const { WebPMemoryWriterClear(writer); }
};

bool isOpaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        quint32 alpha = 0xff000000u;
        for (int x = 0; x < image.width(); ++x)
            alpha &= row[x];
        if (alpha != 0xff000000u)
            return false;
    }
    return true;
}

// libwebp wants straight alpha. Screenshots are mostly opaque 32-bit images: those go in as they lie in
// memory (B, G, R, X on a little-endian machine), with no copy and no alpha plane to code.
bool importPixels(WebPPicture *picture, const QImage &image)
{
    const bool opaque = isOpaque(image);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        const QImage::Format native = opaque ? (image.format() == QImage::Format_ARGB32_Premultiplied
                                                    ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_RGB32)
                                             : QImage::Format_ARGB32;
        const QImage pixels = image.format() == native || (opaque && image.format() == QImage::Format_ARGB32)
                                  ? image
                                  : image.convertToFormat(native);
        if (pixels.isNull())
            return false;
        const int stride = int(pixels.bytesPerLine());
        return opaque ? WebPPictureImportBGRX(picture, pixels.constBits(), stride)
                      : WebPPictureImportBGRA(picture, pixels.constBits(), stride);
    }
    const QImage pixels = image.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    if (pixels.isNull())
        return false;
    const int stride = int(pixels.bytesPerLine());
    return opaque ? WebPPictureImportRGB(picture, pixels.constBits(), stride)
                  : WebPPictureImportRGBA(picture, pixels.constBits(), stride);
}

} // namespace

std::optional<QByteArray> WebpEncoder::encode(const QImage &image, int quality, int method)
{
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return std::nullopt;
    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, float(std::clamp(quality, 0, 100))))
        return std::nullopt;
    config.method = std::clamp(method, 0, 6);
    if (!WebPValidateConfig(&config))
        return std::nullopt;

    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return std::nullopt;
    picture.width = image.width();
    picture.height = image.height();
    picture.use_argb = 0;
    const std::unique_ptr<WebPPicture, PictureFree> pictureOwner(&picture);

    if (!importPixels(&picture, image))
        return std::nullopt;

    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    const std::unique_ptr<WebPMemoryWriter, WriterClear> writerOwner(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (!WebPEncode(&config, &picture))
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(writer.mem), qsizetype(writer.size));
}

} // namespace quillo
