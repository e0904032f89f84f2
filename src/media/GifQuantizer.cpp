// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifQuantizer.h"

#include <libimagequant.h>

#include <cstring>
#include <memory>

namespace quillo {

namespace {

// libimagequant's speed 1...10: 8 keeps a 960-pixel frame around 10 ms and still beats a fixed palette
// by far on screen content.
constexpr int quantizeSpeed = 8;
constexpr float dithering = 0.5f;

template <typename T, void (*Free)(T *)> struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
using Attr = std::unique_ptr<liq_attr, Deleter<liq_attr, liq_attr_destroy>>;
using Image = std::unique_ptr<liq_image, Deleter<liq_image, liq_image_destroy>>;
using QuantResult = std::unique_ptr<liq_result, Deleter<liq_result, liq_result_destroy>>;

Error quantizeFailed()
{
    return Error::translated(Error::Kind::failed, "quillo::GifEncoder",
                             "The GIF's colours could not be reduced.");
}

} // namespace

Result<GifFramePixels> GifQuantizer::quantize(const QImage &frame, const QRect &rect)
{
    // libimagequant reads RGBA rows; a frame already in that order is read in place, any other is
    // converted once, only the rectangle.
    const bool inPlace =
        frame.format() == QImage::Format_RGBX8888 || frame.format() == QImage::Format_RGBA8888;
    const QImage rgba = inPlace ? frame : frame.copy(rect).convertToFormat(QImage::Format_RGBA8888);
    const QPoint origin = inPlace ? rect.topLeft() : QPoint();
    std::vector<const void *> rows(std::size_t(rect.height()));
    for (int y = 0; y < rect.height(); ++y)
        rows[std::size_t(y)] = rgba.constScanLine(origin.y() + y) + std::size_t(origin.x()) * 4;

    const Attr attr(liq_attr_create());
    liq_set_speed(attr.get(), quantizeSpeed);
    const Image image(liq_image_create_rgba_rows(attr.get(), const_cast<void **>(rows.data()), rect.width(),
                                                 rect.height(), 0));
    if (!image)
        return quantizeFailed();
    liq_result *raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK)
        return quantizeFailed();
    const QuantResult result(raw);
    liq_set_dithering_level(result.get(), dithering);

    GifFramePixels pixels;
    pixels.rect = rect;
    pixels.indices.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
    if (liq_write_remapped_image(result.get(), image.get(), pixels.indices.data(), pixels.indices.size()) !=
        LIQ_OK)
        return quantizeFailed();
    const liq_palette *palette = liq_get_palette(result.get());
    pixels.palette.reserve(palette->count);
    for (unsigned i = 0; i < palette->count; ++i)
        pixels.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    return pixels;
}

QRect GifQuantizer::changedRect(const QImage &previous, const QImage &next)
{
    if (previous.isNull() || previous.size() != next.size() || previous.format() != next.format())
        return next.rect();
    const int width = next.width();
    const std::size_t rowBytes = std::size_t(width) * 4;
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < next.height(); ++y) {
        const auto *a = reinterpret_cast<const quint32 *>(previous.constScanLine(y));
        const auto *b = reinterpret_cast<const quint32 *>(next.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x0 = 0;
        while (x0 < left && a[x0] == b[x0])
            ++x0;
        int x1 = width - 1;
        while (x1 > right && a[x1] == b[x1])
            --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (top < 0)
        return {0, 0, 1, 1};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace quillo
