// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifPalette.h"

#include <libimagequant.h>

#include <algorithm>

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

// libimagequant reads RGBA rows; a frame already in that order is read in place, any other is converted
// once, only the rectangle (into converted, which must outlive the image).
Image imageOf(liq_attr *attr, const QImage &frame, const QRect &rect, QImage &converted,
              std::vector<const void *> &rows)
{
    const bool inPlace =
        frame.format() == QImage::Format_RGBX8888 || frame.format() == QImage::Format_RGBA8888;
    if (!inPlace)
        converted = frame.copy(rect).convertToFormat(QImage::Format_RGBA8888);
    const QImage &rgba = inPlace ? frame : converted;
    const QPoint origin = inPlace ? rect.topLeft() : QPoint();
    rows.resize(std::size_t(rect.height()));
    for (int y = 0; y < rect.height(); ++y)
        rows[std::size_t(y)] = rgba.constScanLine(origin.y() + y) + std::size_t(origin.x()) * 4;
    return Image(
        liq_image_create_rgba_rows(attr, const_cast<void **>(rows.data()), rect.width(), rect.height(), 0));
}

} // namespace

struct GifPalette::Mapper
{
    Attr attr;
    QuantResult result;
};

Result<std::shared_ptr<GifPalette>> GifPalette::make(const QImage &frame, const QRect &rect)
{
    const Attr attr(liq_attr_create());
    if (!attr)
        return quantizeFailed();
    liq_set_speed(attr.get(), quantizeSpeed);
    QImage converted;
    std::vector<const void *> rows;
    const Image image = imageOf(attr.get(), frame, rect, converted, rows);
    liq_result *made = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &made) != LIQ_OK)
        return quantizeFailed();
    const QuantResult result(made);
    const liq_palette *palette = liq_get_palette(result.get());
    std::vector<std::array<std::uint8_t, 4>> colours;
    colours.reserve(palette->count);
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color &c = palette->entries[i];
        colours.push_back({c.r, c.g, c.b, c.a});
    }
    return std::shared_ptr<GifPalette>(new GifPalette(std::move(colours)));
}

GifPalette::GifPalette(std::vector<std::array<std::uint8_t, 4>> colours) : m_colours(std::move(colours)) {}

GifPalette::~GifPalette() = default;

std::unique_ptr<GifPalette::Mapper> GifPalette::take() const
{
    {
        const std::lock_guard lock(m_lock);
        if (!m_idle.empty()) {
            std::unique_ptr<Mapper> mapper = std::move(m_idle.back());
            m_idle.pop_back();
            return mapper;
        }
    }
    // Every colour fixed and no room for others: the result's palette is this one, in the same order. The
    // result that made the palette is not used for mapping: it holds the colours more finely than their
    // bytes, and would map a few pixels differently from these.
    auto mapper = std::make_unique<Mapper>();
    mapper->attr.reset(liq_attr_create());
    if (!mapper->attr || m_colours.empty() ||
        liq_set_max_colors(mapper->attr.get(), std::max(int(m_colours.size()), 2)) != LIQ_OK)
        return nullptr;
    liq_set_speed(mapper->attr.get(), quantizeSpeed);
    std::vector<std::array<std::uint8_t, 4>> pixels = m_colours;
    const Image image(liq_image_create_rgba(mapper->attr.get(), pixels.data(), int(pixels.size()), 1, 0));
    if (!image)
        return nullptr;
    for (const auto &c : m_colours)
        liq_image_add_fixed_color(image.get(), liq_color{c[0], c[1], c[2], c[3]});
    liq_result *result = nullptr;
    if (liq_image_quantize(image.get(), mapper->attr.get(), &result) != LIQ_OK)
        return nullptr;
    mapper->result.reset(result);
    liq_set_dithering_level(result, dithering);
    return mapper;
}

void GifPalette::giveBack(std::unique_ptr<Mapper> mapper) const
{
    const std::lock_guard lock(m_lock);
    m_idle.push_back(std::move(mapper));
}

Result<GifFramePixels> GifPalette::map(const QImage &frame, const QRect &rect) const
{
    std::unique_ptr<Mapper> mapper = take();
    if (!mapper)
        return quantizeFailed();
    QImage converted;
    std::vector<const void *> rows;
    const Image image = imageOf(mapper->attr.get(), frame, rect, converted, rows);
    GifFramePixels pixels;
    pixels.rect = rect;
    pixels.indices.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
    const bool mapped =
        image && liq_write_remapped_image(mapper->result.get(), image.get(), pixels.indices.data(),
                                          pixels.indices.size()) == LIQ_OK;
    if (mapped) {
        const liq_palette *palette = liq_get_palette(mapper->result.get());
        pixels.palette.reserve(palette->count);
        for (unsigned i = 0; i < palette->count; ++i)
            pixels.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    }
    giveBack(std::move(mapper));
    if (!mapped)
        return quantizeFailed();
    return pixels;
}

} // namespace quillo
