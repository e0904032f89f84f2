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

    // libwebp wants straight alpha; an opaque image goes in as RGB so no alpha plane is coded.
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull())
        return std::nullopt;
    const int imported = alpha
                             ? WebPPictureImportRGBA(&picture, pixels.constBits(), int(pixels.bytesPerLine()))
                             : WebPPictureImportRGB(&picture, pixels.constBits(), int(pixels.bytesPerLine()));
    if (!imported)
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
