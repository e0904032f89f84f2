// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifPalette.h"
#include "media/GifDither.h"
#include "media/GifNearestColour.h"

#include <libimagequant.h>

#include <algorithm>

namespace quillo {

namespace {

// libimagequant's speed 1...10: 7 is the fastest that weighs edges and smooth areas apart (its palettes
// gave 1-2 dB more than 8's on photographs and screens); a palette is made only of the pixels that change,
// so even noisy movies stay well within time.
constexpr int quantizeSpeed = 7;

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

// The dithering and libimagequant read RGBA rows: a frame already in that order is read in place (a shallow
// copy), any other is converted once, only the rectangle.
struct RgbaArea
{
    QImage image;
    QRect rect;
};

RgbaArea rgbaArea(const QImage &frame, const QRect &rect)
{
    if (frame.format() == QImage::Format_RGBX8888 || frame.format() == QImage::Format_RGBA8888)
        return {frame, rect};
    return {frame.copy(rect).convertToFormat(QImage::Format_RGBA8888), QRect(QPoint(), rect.size())};
}

// One in this many of the pixels that did not change still counts, so that a palette also knows the colours
// around what moves (leaving them out entirely cost a dB on a still gradient under a moving ball).
constexpr int unchangedSampling = 8;

// The rectangle's pixels that differ from the frame before (and a sample of those that do not), packed
// row after row into rows of the rectangle's width (the last row filled up from the first pixels); empty
// when there is no frame before.
std::vector<std::uint32_t> changedPixels(const RgbaArea &area, const QImage &frame, const QImage &previous)
{
    std::vector<std::uint32_t> changed;
    const QRect &rect = area.rect;
    if (previous.size() != frame.size() || previous.format() != frame.format() ||
        area.image.constBits() != frame.constBits())
        return changed;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto *now = reinterpret_cast<const std::uint32_t *>(frame.constScanLine(y));
        const auto *before = reinterpret_cast<const std::uint32_t *>(previous.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (now[x] != before[x] || (x + y) % unchangedSampling == 0)
                changed.push_back(now[x]);
    }
    for (std::size_t i = 0; !changed.empty() && changed.size() % std::size_t(rect.width()) != 0; ++i)
        changed.push_back(changed[i]);
    return changed;
}

// rows must outlive the image.
Image imageOf(liq_attr *attr, const RgbaArea &area, std::vector<const void *> &rows)
{
    const QRect &rect = area.rect;
    rows.resize(std::size_t(rect.height()));
    for (int y = 0; y < rect.height(); ++y)
        rows[std::size_t(y)] = area.image.constScanLine(rect.y() + y) + std::size_t(rect.x()) * 4;
    return Image(
        liq_image_create_rgba_rows(attr, const_cast<void **>(rows.data()), rect.width(), rect.height(), 0));
}

// The picture a first frame shows: its rectangle in its colours, black around it.
QImage drawn(QSize size, const GifFramePixels &pixels)
{
    QImage picture(size, QImage::Format_RGBX8888);
    picture.fill(Qt::black);
    const QRect &rect = pixels.rect;
    for (int y = 0; y < rect.height(); ++y) {
        std::uint8_t *row = picture.scanLine(rect.top() + y) + std::size_t(rect.left()) * 4;
        const std::uint8_t *index = pixels.indices.data() + std::size_t(y) * std::size_t(rect.width());
        for (int x = 0; x < rect.width(); ++x) {
            const auto &colour = pixels.palette[index[x]];
            row[x * 4] = colour[0];
            row[x * 4 + 1] = colour[1];
            row[x * 4 + 2] = colour[2];
        }
    }
    return picture;
}

} // namespace

struct GifPalette::Mapper
{
    GifNearestColour nearest;
};

Result<std::shared_ptr<GifPalette>> GifPalette::make(const QImage &frame, const QRect &rect,
                                                     const QImage &previous)
{
    const Attr attr(liq_attr_create());
    if (!attr)
        return quantizeFailed();
    liq_set_speed(attr.get(), quantizeSpeed);
    liq_set_max_colors(attr.get(), GifPalette::maxColours);
    const RgbaArea whole = rgbaArea(frame, rect);
    const std::vector<std::uint32_t> changed = changedPixels(whole, frame, previous);
    const int width = rect.width();
    const RgbaArea area =
        changed.empty() ? whole
                        : RgbaArea{QImage(reinterpret_cast<const uchar *>(changed.data()), width,
                                          int(changed.size() / std::size_t(width)), QImage::Format_RGBX8888),
                                   QRect(0, 0, width, int(changed.size() / std::size_t(width)))};
    std::vector<const void *> rows;
    const Image image = imageOf(attr.get(), area, rows);
    liq_result *made = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &made) != LIQ_OK)
        return quantizeFailed();
    const QuantResult result(made);
    const liq_palette *palette = liq_get_palette(result.get());
    std::vector<std::array<std::uint8_t, 3>> colours;
    colours.reserve(palette->count);
    for (unsigned i = 0; i < palette->count; ++i)
        colours.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    if (colours.empty())
        return quantizeFailed();
    return std::shared_ptr<GifPalette>(new GifPalette(std::move(colours)));
}

GifPalette::GifPalette(std::vector<std::array<std::uint8_t, 3>> colours) : m_colours(std::move(colours)) {}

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
    return std::make_unique<Mapper>(Mapper{GifNearestColour(m_colours)});
}

void GifPalette::giveBack(std::unique_ptr<Mapper> mapper) const
{
    const std::lock_guard lock(m_lock);
    m_idle.push_back(std::move(mapper));
}

Result<GifFramePixels> GifPalette::map(const QImage &frame, const QRect &rect, QImage *shown) const
{
    const RgbaArea area = rgbaArea(frame, rect);
    if (area.image.isNull() || !area.image.rect().contains(area.rect))
        return quantizeFailed();
    std::unique_ptr<Mapper> mapper = take();
    GifFramePixels pixels;
    pixels.rect = rect;
    pixels.palette = m_colours;
    pixels.indices.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
    GifDither::Shown keep;
    if (shown && !shown->isNull()) {
        if (shown->format() != QImage::Format_RGBX8888 || !shown->rect().contains(rect))
            return quantizeFailed();
        keep = {shown->scanLine(rect.top()) + std::size_t(rect.left()) * 4, shown->bytesPerLine(),
                std::uint8_t(m_colours.size())};
        pixels.transparent = int(m_colours.size());
    }
    GifDither::remap(area.image, area.rect, mapper->nearest, pixels.indices.data(), keep);
    giveBack(std::move(mapper));
    if (shown && shown->isNull())
        *shown = drawn(frame.size(), pixels);
    return pixels;
}

} // namespace quillo
