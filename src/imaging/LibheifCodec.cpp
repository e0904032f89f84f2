// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/LibheifCodec.h"

#include <QColorSpace>

#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace quillo {

namespace {

struct ContextDeleter
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct EncoderDeleter
{
    void operator()(heif_encoder *encoder) const { heif_encoder_release(encoder); }
};
struct ImageDeleter
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Encoder = std::unique_ptr<heif_encoder, EncoderDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;

bool ok(const heif_error &error)
{
    return error.code == heif_error_Ok;
}

heif_error appendToBuffer(heif_context *, const void *data, size_t size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Copies the pixels into a new interleaved libheif image (straight alpha when the image has any).
Image heifImageFrom(const QImage &image)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull())
        return nullptr;
    heif_image *raw = nullptr;
    if (!ok(heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw)))
        return nullptr;
    Image result(raw);
    if (!ok(heif_image_add_plane(raw, heif_channel_interleaved, pixels.width(), pixels.height(), 8)))
        return nullptr;
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    if (!plane)
        return nullptr;
    const size_t rowBytes = size_t(pixels.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, pixels.constScanLine(y), rowBytes);

    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        const QByteArray icc = space.iccProfile();
        if (!icc.isEmpty())
            heif_image_set_raw_color_profile(raw, "prof", icc.constData(), size_t(icc.size()));
    }
    return result;
}

// libheif limits each side, not the area: the side of the largest square within maxBytes of RGBA pixels.
int sideLimit(qint64 maxBytes)
{
    const double side = std::floor(std::sqrt(double(std::max<qint64>(maxBytes, 4)) / 4));
    return int(std::min<double>(side, INT_MAX));
}

bool readable(const QByteArray &head)
{
    if (head.size() < 12)
        return false;
    const auto *data = reinterpret_cast<const uint8_t *>(head.constData());
    return heif_check_filetype(data, int(std::min<qsizetype>(head.size(), 64))) ==
           heif_filetype_yes_supported;
}

} // namespace

bool LibheifCodec::canEncode()
{
    return heif_have_encoder_for_format(heif_compression_HEVC) != 0;
}

std::optional<QByteArray> LibheifCodec::encode(const QImage &image, const QByteArray &exif, int quality)
{
    if (image.isNull())
        return std::nullopt;
    Context context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    heif_encoder *rawEncoder = nullptr;
    if (!ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)))
        return std::nullopt;
    Encoder encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), quality);

    Image heifImage = heifImageFrom(image);
    if (!heifImage)
        return std::nullopt;
    heif_image_handle *rawHandle = nullptr;
    if (!ok(heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, &rawHandle)))
        return std::nullopt;
    Handle handle(rawHandle);
    if (!ok(heif_context_add_exif_metadata(context.get(), handle.get(), exif.constData(), int(exif.size()))))
        return std::nullopt;

    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = appendToBuffer;
    if (!ok(heif_context_write(context.get(), &writer, &bytes)))
        return std::nullopt;
    return bytes;
}

std::optional<QSize> LibheifCodec::announcedSize(const QByteArray &bytes)
{
    if (!readable(bytes))
        return std::nullopt;
    Context context(heif_context_alloc());
    if (!context || !ok(heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                                   size_t(bytes.size()), nullptr)))
        return std::nullopt;
    heif_image_handle *rawHandle = nullptr;
    if (!ok(heif_context_get_primary_image_handle(context.get(), &rawHandle)))
        return std::nullopt;
    const Handle handle(rawHandle);
    return QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
}

std::optional<QImage> LibheifCodec::decode(const QByteArray &bytes, qint64 maxBytes)
{
    if (!readable(bytes))
        return std::nullopt;
    Context context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    // The size the primary image announces need not be the coded size the decoder allocates for (a grid's
    // tiles, or a bitstream bigger than its box says); only libheif's own limit stops that allocation.
    heif_context_set_maximum_image_size_limit(context.get(), sideLimit(maxBytes));
    if (!ok(heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()),
                                                       nullptr)))
        return std::nullopt;
    heif_image_handle *rawHandle = nullptr;
    if (!ok(heif_context_get_primary_image_handle(context.get(), &rawHandle)))
        return std::nullopt;
    Handle handle(rawHandle);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 || qint64(width) * height * 4 > maxBytes)
        return std::nullopt;

    heif_image *rawImage = nullptr;
    if (!ok(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                              nullptr)))
        return std::nullopt;
    Image decoded(rawImage);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    // The rows are copied at the size the file announced: a decoded plane of any other shape (a crafted
    // file) must not be read past its end.
    if (!plane || heif_image_get_width(decoded.get(), heif_channel_interleaved) != width ||
        heif_image_get_height(decoded.get(), heif_channel_interleaved) != height || stride < width * 4)
        return std::nullopt;
    QImage result(width, height, QImage::Format_RGBA8888);
    if (result.isNull())
        return std::nullopt;
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), plane + qsizetype(y) * stride, size_t(width) * 4);

    const size_t iccSize = heif_image_handle_get_raw_color_profile_size(handle.get());
    if (iccSize > 0) {
        QByteArray icc(qsizetype(iccSize), Qt::Uninitialized);
        if (ok(heif_image_handle_get_raw_color_profile(handle.get(), icc.data())))
            result.setColorSpace(QColorSpace::fromIccProfile(icc));
    }
    return result;
}

} // namespace quillo
