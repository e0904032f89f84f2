// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PngDecoder.h"
#include "imaging/PngEncoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <png.h>

#include <functional>
#include <vector>

using namespace quillo;

namespace {

constexpr qint64 limitBytes = qint64(256) << 20;

// Colour and alpha vary from pixel to pixel, with flat stretches and repeated rows between, so that an
// adaptive writer picks every filter somewhere.
std::array<int, 4> pixelAt(int x, int y)
{
    if ((y / 7) % 3 == 1)
        return {40, 90, 200, 255};
    if (x % 23 < 6)
        return {x & 255, 17, 230, 128};
    return {(x * 7 + y * 3) & 255, ((x * 13) ^ y) & 255, (y * 5 + x) & 255, (x * 11 + y * 2) & 255};
}

struct Written
{
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    int width = 0;
    int height = 0;
    int filters = PNG_ALL_FILTERS;
    bool interlaced = false;
    std::function<void(png_structp, png_infop)> extra = {}; // more chunks before the image data
    size_t dataChunkBytes = 8192;                           // the size of each IDAT
};

void appendTo(png_structp png, png_bytep data, size_t size)
{
    auto *out = static_cast<QByteArray *>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A PNG as libpng writes it.
QByteArray written(const Written &how)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the case";
        return {};
    }
    png_set_write_fn(png, &out, appendTo, nullptr);
    png_set_compression_buffer_size(png, how.dataChunkBytes);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, how.filters);
    png_set_IHDR(png, info, png_uint_32(how.width), png_uint_32(how.height), how.bitDepth, how.colourType,
                 how.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    if (how.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i)
            palette[size_t(i)] = {png_byte(i), png_byte(255 - i), png_byte(i * 3)};
        png_set_PLTE(png, info, palette.data(), 256);
    }
    if (how.extra)
        how.extra(png, info);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const int sampleBytes = how.bitDepth / 8;
    std::vector<std::vector<png_byte>> rows(size_t(how.height));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < how.height; ++y) {
        for (int x = 0; x < how.width; ++x) {
            const std::array<int, 4> p = pixelAt(x, y);
            for (int c = 0; c < channels; ++c) {
                const int value = how.colourType == PNG_COLOR_TYPE_PALETTE ? (x + y) & 255 : p[size_t(c)];
                for (int b = 0; b < sampleBytes; ++b)
                    rows[size_t(y)].push_back(png_byte(value ^ (b * 0x5a)));
            }
        }
        pointers.push_back(rows[size_t(y)].data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

QByteArray qtEncode(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// An image with every kind of content: the pattern above, in the given format.
QImage patterned(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 4> p = pixelAt(x, y);
            image.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
        }
    }
    return image.convertToFormat(format);
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(QUILLO_IMAGING_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The whole comparison with Qt's reader: format, size, every pixel, density, colour space and text.
void expectSameAsQt(const QImage &ours, const QImage &qt)
{
    ASSERT_FALSE(qt.isNull());
    EXPECT_EQ(ours.format(), qt.format());
    EXPECT_EQ(ours.size(), qt.size());
    EXPECT_TRUE(ours == qt) << "pixels differ";
    EXPECT_EQ(ours.dotsPerMeterX(), qt.dotsPerMeterX());
    EXPECT_EQ(ours.dotsPerMeterY(), qt.dotsPerMeterY());
    EXPECT_EQ(ours.colorSpace(), qt.colorSpace());
    EXPECT_EQ(ours.textKeys(), qt.textKeys());
    EXPECT_EQ(ours.devicePixelRatio(), qt.devicePixelRatio());
}

// ---- files put together chunk by chunk, for the damaged cases ----

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    out.append(type, 4).append(data);
    QByteArray crc(4, '\0');
    qToBigEndian(libdeflate_crc32(0, out.constData() + 4, size_t(out.size() - 4)), crc.data());
    return out + crc;
}

QByteArray header(quint32 width, quint32 height, int colourType = 2, int interlace = 0)
{
    QByteArray data(13, '\0');
    qToBigEndian(width, data.data());
    qToBigEndian(height, data.data() + 4);
    data[8] = 8;
    data[9] = char(colourType);
    data[12] = char(interlace);
    return chunk("IHDR", data);
}

QByteArray zlib(const QByteArray &raw)
{
    libdeflate_compressor *compressor = libdeflate_alloc_compressor(6);
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(compressor, size_t(raw.size()))), '\0');
    out.resize(qsizetype(libdeflate_zlib_compress(compressor, raw.constData(), size_t(raw.size()), out.data(),
                                                  size_t(out.size()))));
    libdeflate_free_compressor(compressor);
    return out;
}

// A 4x3 RGB file whose filtered rows are raw (type byte included), inflated from one IDAT.
QByteArray rgbFile(const QByteArray &raw)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + header(4, 3) + chunk("IDAT", zlib(raw)) + chunk("IEND", {});
}

QByteArray plainRows(int rows, char filter = 0)
{
    QByteArray raw;
    for (int y = 0; y < rows; ++y)
        raw.append(filter).append(QByteArray(12, char(y * 40)));
    return raw;
}

} // namespace

// Files screenshot programs and our own writers make, in every filter and chunk layout this reader covers:
// each comes out as Qt's reader gives it, format, pixels and density alike.
TEST(PngDecoderTest, CoveredFilesDecodeAsQtDecodesThem)
{
    const auto withPhys = [](int unit) {
        return [unit](png_structp png, png_infop info) { png_set_pHYs(png, info, 5905, 3937, unit); };
    };
    const auto withTime = [](png_structp png, png_infop info) {
        png_time time = {2026, 12, 18, 1, 2, 3};
        png_set_tIME(png, info, &time);
    };
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const QImage screen = patterned(333, 97, QImage::Format_RGB32);
    const QImage translucent = patterned(333, 97, QImage::Format_ARGB32);
    const Case cases[] = {
        {"rgb, adaptive filters", written({.width = 333, .height = 97})},
        {"rgba, adaptive filters", written({.colourType = PNG_COLOR_TYPE_RGBA, .width = 333, .height = 97})},
        {"rgb, none", written({.width = 17, .height = 40, .filters = PNG_FILTER_NONE})},
        {"rgb, sub", written({.width = 17, .height = 40, .filters = PNG_FILTER_SUB})},
        {"rgb, up", written({.width = 17, .height = 40, .filters = PNG_FILTER_UP})},
        {"rgb, average", written({.width = 17, .height = 40, .filters = PNG_FILTER_AVG})},
        {"rgb, paeth", written({.width = 17, .height = 40, .filters = PNG_FILTER_PAETH})},
        {"rgba, sub", written({PNG_COLOR_TYPE_RGBA, 8, 17, 40, PNG_FILTER_SUB})},
        {"rgba, average", written({PNG_COLOR_TYPE_RGBA, 8, 17, 40, PNG_FILTER_AVG})},
        {"rgba, paeth", written({PNG_COLOR_TYPE_RGBA, 8, 17, 40, PNG_FILTER_PAETH})},
        {"rgb, one pixel wide", written({.width = 1, .height = 9})},
        {"rgba, one pixel wide", written({.colourType = PNG_COLOR_TYPE_RGBA, .width = 1, .height = 9})},
        {"rgb, one row", written({.width = 1001, .height = 1})},
        {"rgb, one pixel", written({.width = 1, .height = 1})},
        {"rgb, many small data chunks", written({.width = 101, .height = 61, .dataChunkBytes = 64})},
        {"rgb, density in metres",
         written({.width = 31, .height = 7, .extra = withPhys(PNG_RESOLUTION_METER)})},
        {"rgb, density without a unit",
         written({.width = 31, .height = 7, .extra = withPhys(PNG_RESOLUTION_UNKNOWN)})},
        {"rgb, a time chunk", written({.width = 31, .height = 7, .extra = withTime})},
        {"rgb, sRGB alone",
         written({.width = 31,
                  .height = 7,
                  .extra = [](png_structp png,
                              png_infop info) { png_set_sRGB(png, info, PNG_sRGB_INTENT_RELATIVE); }})},
        {"Qt's writer, rgb", qtEncode(screen)},
        {"Qt's writer, rgba", qtEncode(translucent)},
        {"our writer, rgb", PngEncoder::encode(screen, 144).value_or(QByteArray())},
        {"our writer, rgba", PngEncoder::encode(translucent, 0).value_or(QByteArray())},
        // What the screenshot portal's capture program wrote for a headless session's screen with windows.
        {"the portal's still", fixture("portal-still.png")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const std::optional<Result<QImage>> ours = PngDecoder::decode(c.bytes, limitBytes);
        ASSERT_TRUE(ours.has_value()) << "left to Qt's reader";
        ASSERT_TRUE(*ours) << ours->error().detail.toStdString();
        const QImage qt = QImage::fromData(c.bytes);
        expectSameAsQt(**ours, qt);
        // Into memory made ready for the image's size; and memory of another size is not taken.
        for (const QSize prepared : {qt.size(), qt.size() + QSize(1, 0), qt.size() - QSize(0, 1)}) {
            SCOPED_TRACE(testing::Message() << "memory for " << prepared.width() << "x" << prepared.height());
            const std::optional<Result<QImage>> into =
                PngDecoder::decode(c.bytes, limitBytes, PngDecoder::Memory::forImage(prepared, limitBytes));
            ASSERT_TRUE(into && *into);
            expectSameAsQt(**into, qt);
        }
    }
}

// Files whose image needs more than this reader does are left to Qt's reader, which then decides.
TEST(PngDecoderTest, OtherLayoutsAndColourChunksAreLeftToQt)
{
    QImage inSRgb = patterned(20, 10, QImage::Format_RGB32);
    inSRgb.setColorSpace(QColorSpace::SRgb);
    QImage withText = patterned(20, 10, QImage::Format_RGB32);
    withText.setText("Title", "kept by Qt's reader");
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"interlaced", written({.width = 20, .height = 10, .interlaced = true})},
        {"palette", written({.colourType = PNG_COLOR_TYPE_PALETTE, .width = 20, .height = 10})},
        {"16-bit", written({.bitDepth = 16, .width = 20, .height = 10})},
        {"grey", written({.colourType = PNG_COLOR_TYPE_GRAY, .width = 20, .height = 10})},
        {"grey and alpha", written({.colourType = PNG_COLOR_TYPE_GRAY_ALPHA, .width = 20, .height = 10})},
        {"gamma", written({.width = 20,
                           .height = 10,
                           .extra = [](png_structp png, png_infop info) { png_set_gAMA(png, info, 0.7); }})},
        {"transparent colour", written({.width = 20,
                                        .height = 10,
                                        .extra =
                                            [](png_structp png, png_infop info) {
                                                png_color_16 colour = {0, 40, 90, 200, 0};
                                                png_set_tRNS(png, info, nullptr, 0, &colour);
                                            }})},
        {"a colour profile (Qt's sRGB)", qtEncode(inSRgb)},
        {"sRGB with gamma and chromaticities", written({.width = 20,
                                                        .height = 10,
                                                        .extra =
                                                            [](png_structp png, png_infop info) {
                                                                png_set_sRGB_gAMA_and_cHRM(
                                                                    png, info, PNG_sRGB_INTENT_PERCEPTUAL);
                                                            }})},
        {"text", qtEncode(withText)},
        {"a JPEG",
         [] {
             QByteArray bytes;
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             QImageWriter(&buffer, "jpeg").write(patterned(8, 8, QImage::Format_RGB32));
             return bytes;
         }()},
        {"more data than rows", rgbFile(plainRows(4))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_FALSE(PngDecoder::decode(c.bytes, limitBytes).has_value());
    }
}

// Damaged and hostile files: a clear error, quickly, with nothing allocated for a size the file only claims.
TEST(PngDecoderTest, DamagedFilesAreErrorsNeverReadsPastTheirBytes)
{
    const QByteArray good = written({.colourType = PNG_COLOR_TYPE_RGBA, .width = 64, .height = 48});
    const qsizetype dataAt = good.indexOf("IDAT") + 4;
    QByteArray flipped = good;
    flipped[dataAt + 10] = char(flipped[dataAt + 10] ^ 0x20);
    QByteArray headerFlipped = good;
    headerFlipped[8 + 8 + 3] = char(headerFlipped[8 + 8 + 3] ^ 1); // width's last byte, CRC left as it was
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const QByteArray end = chunk("IEND", {});
    QByteArray badFilter = plainRows(3);
    badFilter[13] = 7;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *says;
    };
    const Case cases[] = {
        {"image data checksum", flipped, "checksum"},
        {"cut in the image data", good.left(dataAt + 40), "cut short"},
        {"cut before the end chunk", good.left(good.size() - 12), "cut short"},
        {"a chunk longer than the file", good.left(33) + QByteArray("\x7f\xff\xff\xf0IDAT", 8), "cut short"},
        {"huge dimensions", signature + header(0x7fffffff, 0x7fffffff) + chunk("IDAT", zlib("x")) + end,
         "too large"},
        {"huge rows of one pixel", signature + header(1, 0x7fffffff) + chunk("IDAT", zlib("x")) + end,
         "too large"},
        {"rows end early", rgbFile(plainRows(2)), "ends before the last row"},
        {"data that does not inflate", signature + header(4, 3) + chunk("IDAT", "\x78\x9c garbage") + end,
         "does not inflate"},
        {"an unknown filter", rgbFile(badFilter), "unknown filter"},
        {"no image data", signature + header(4, 3) + end, "no image data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        const std::optional<Result<QImage>> ours = PngDecoder::decode(c.bytes, limitBytes);
        ASSERT_TRUE(ours.has_value());
        ASSERT_FALSE(*ours);
        EXPECT_NE(ours->error().detail.indexOf(QLatin1String(c.says)), -1)
            << ours->error().detail.toStdString();
        EXPECT_FALSE(ours->error().userText.isEmpty());
        EXPECT_LT(timer.elapsed(), 1000);
    }
    // A header whose checksum fails is left to Qt's reader, which refuses it too.
    EXPECT_FALSE(PngDecoder::decode(headerFlipped, limitBytes).has_value());
    EXPECT_TRUE(QImage::fromData(headerFlipped).isNull());
}
