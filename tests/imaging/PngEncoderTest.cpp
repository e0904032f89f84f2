// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PngEncoder.h"
#include "ScreenCorpus.h"
#include "imaging/PngFilter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFont>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using namespace quillo;

namespace {

struct Chunk
{
    QByteArray type;
    QByteArray data;
};

// Splits a PNG into its chunks, checking the signature and every CRC on the way.
std::vector<Chunk> chunks(const QByteArray &png)
{
    std::vector<Chunk> out;
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (at + 12 + qsizetype(length) > png.size())
            break;
        const QByteArray typeAndData = png.mid(at + 4, 4 + length);
        const quint32 crc = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        EXPECT_EQ(crc, libdeflate_crc32(0, typeAndData.constData(), size_t(typeAndData.size())));
        out.push_back({typeAndData.left(4), typeAndData.mid(4)});
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size()) << "bytes after the last whole chunk";
    return out;
}

const Chunk *find(const std::vector<Chunk> &list, const char *type)
{
    for (const Chunk &chunk : list) {
        if (chunk.type == type)
            return &chunk;
    }
    return nullptr;
}

// Inflates the IDAT stream strictly (a joined stream must be one valid zlib stream, adler included,
// with nothing after it) and answers the raw filtered rows.
QByteArray inflateImageData(const std::vector<Chunk> &list, qsizetype rawSize)
{
    QByteArray stream;
    for (const Chunk &chunk : list) {
        if (chunk.type == "IDAT")
            stream += chunk.data;
    }
    QByteArray raw(rawSize, Qt::Uninitialized);
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)> decompressor(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    size_t consumed = 0, produced = 0;
    const auto result =
        libdeflate_zlib_decompress_ex(decompressor.get(), stream.constData(), size_t(stream.size()),
                                      raw.data(), size_t(raw.size()), &consumed, &produced);
    EXPECT_EQ(result, LIBDEFLATE_SUCCESS);
    EXPECT_EQ(consumed, size_t(stream.size()));
    EXPECT_EQ(produced, size_t(rawSize));
    return raw;
}

QImage decode(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// The pixels a caller hands over, in straight 8-bit RGBA: what a reader must give back.
void expectSamePixels(const QImage &source, const QImage &decoded)
{
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.size(), source.size());
    const QImage expected = source.convertToFormat(QImage::Format_RGBA8888);
    const QImage actual = decoded.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < source.height(); ++y) {
        const auto *e = reinterpret_cast<const quint32 *>(expected.constScanLine(y));
        const auto *a = reinterpret_cast<const quint32 *>(actual.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if (e[x] != a[x])
                FAIL() << "pixel " << x << "," << y << ": expected " << std::hex << e[x] << " got " << a[x];
        }
    }
}

int colourType(const QByteArray &png)
{
    return png.size() > 25 ? uchar(png.at(25)) : -1;
}

// Small stand-ins for screen content: each shows a different path of the filter and deflate choice.
QImage screenLike(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 237, 240));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), 24), QColor(30, 30, 34));
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(43, 52, 121));
    gradient.setColorAt(1, QColor(236, 120, 160));
    painter.fillRect(QRect(size.width() / 2, 24, size.width() / 2, size.height() / 2), gradient);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 46));
    for (int y = 40; y < size.height(); y += 20)
        painter.drawText(8, y, QStringLiteral("capture window area display shortcut %1").arg(y));
    return image;
}

QImage noise(QSize size, bool alpha)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), size.width());
    return image;
}

QImage photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int base = int(127 + 100 * std::sin(x * 0.01) * std::cos(y * 0.013));
            row[x] = qRgb(base, (base + int(random.bounded(7))) & 255, (255 - base) ^ int(random.bounded(3)));
        }
    }
    return image;
}

QImage transparentCard(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 8; i > 0; --i) {
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(QRectF(image.rect()).adjusted(30 - 3 * i, 30 - 3 * i, 3 * i - 30, 3 * i - 30),
                                20, 20);
    }
    painter.setBrush(QColor(250, 250, 251));
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(30, 30, -30, -30), 12, 12);
    return image;
}

struct CorpusCase
{
    const char *name;
    std::function<QImage()> make;
    int colourType;
    double maxShareOfRaw = 1.01; // compressed size over the raw rows' size, levels above 0
};

// Large enough for several slices (a slice holds about 1 MiB of rows), so the joined stream is checked.
const std::vector<CorpusCase> &corpus()
{
    static const std::vector<CorpusCase> cases = {
        {"screen",
         [] {
             return screenLike({1400, 900});
         },
         2, 0.2},
        {"photo",
         [] {
             return photoLike({1100, 800});
         },
         2},
        {"noise",
         [] {
             return noise({1000, 800}, false);
         },
         2},
        {"noiseAlpha",
         [] {
             return noise({700, 900}, true);
         },
         6},
        {"transparentCard",
         [] {
             return transparentCard({1200, 700});
         },
         6},
        {"noiseBands",
         [] {
             // Bands of noise between flat bands: the deflate output then mixes stored and coded blocks.
             QImage image = noise({1000, 1500}, false);
             for (int y = 0; y < image.height(); ++y) {
                 if ((y / 200) % 2)
                     std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)), image.width(),
                                 qRgb(9, 99, 199));
             }
             return image;
         },
         2, 0.6},
        {"flat",
         [] {
             QImage image(1300, 1000, QImage::Format_RGB32);
             image.fill(QColor(12, 34, 56));
             return image;
         },
         2, 0.01},
    };
    return cases;
}

} // namespace

TEST(PngEncoderTest, corpusRoundTripsExactlyAtEveryLevel)
{
    for (const CorpusCase &item : corpus()) {
        const QImage image = item.make();
        for (const int level : {-1, 0, 1, 6, 12}) {
            SCOPED_TRACE(std::string(item.name) + " level " + std::to_string(level));
            const auto png = PngEncoder::encode(image, 72, {.threads = 3, .level = level});
            ASSERT_TRUE(png);
            EXPECT_EQ(colourType(*png), item.colourType);
            const qsizetype bytesPerPixel = item.colourType == 6 ? 4 : 3;
            const qsizetype rawSize = (image.width() * bytesPerPixel + 1) * qsizetype(image.height());
            if (level != 0) {
                EXPECT_LT(png->size(), rawSize * item.maxShareOfRaw);
            }
            const QByteArray raw = inflateImageData(chunks(*png), rawSize);
            for (qsizetype y = 0; y < image.height(); ++y)
                ASSERT_LE(uchar(raw.at(y * (image.width() * bytesPerPixel + 1))), 4)
                    << "filter type of row " << y;
            expectSamePixels(image, decode(*png));
        }
    }
}

// The benchmarks' own screenshot-like images, at the smallest size they measure.
TEST(PngEncoderTest, benchmarkCorpusRoundTripsExactly)
{
    for (const ScreenCorpus::Kind kind : ScreenCorpus::kinds()) {
        SCOPED_TRACE(ScreenCorpus::name(kind).toStdString());
        const QImage image = ScreenCorpus::make(kind, {1920, 1080});
        const auto png = PngEncoder::encode(image, 144);
        ASSERT_TRUE(png);
        expectSamePixels(image, decode(*png));
    }
}

TEST(PngEncoderTest, outputDoesNotDependOnThreadCount)
{
    const QImage image = screenLike({1400, 1600});
    const auto one = PngEncoder::encode(image, 144, {.threads = 1, .level = -1});
    const auto many = PngEncoder::encode(image, 144, {.threads = 5, .level = -1});
    ASSERT_TRUE(one && many);
    EXPECT_EQ(*one, *many);
    // Several slices joined, and still compressed: a slice that could not be joined would be stored.
    EXPECT_LT(one->size(), image.width() * image.height() * 3 / 10);
}

TEST(PngEncoderTest, noiseStaysWithinStoredSize)
{
    const QImage image = noise({1500, 900}, false);
    const auto png = PngEncoder::encode(image, 72);
    ASSERT_TRUE(png);
    const qsizetype raw = (qsizetype(image.width()) * 3 + 1) * image.height();
    const qsizetype storedBlocks = (raw + 65534) / 65535;
    // Stored deflate: 5 bytes a block; plus signature, header, colour and resolution chunks, IEND, and
    // the joins between slices (a chunk header and an empty block each, well under 0.05 % of the rows).
    const qsizetype stored = raw + 5 * storedBlocks + 2 + 4 + 200 + raw / 2000;
    EXPECT_LE(png->size(), stored);
}

TEST(PngEncoderTest, edgeShapesRoundTrip)
{
    const std::vector<QSize> sizes = {{1, 1}, {1, 37}, {37, 1}, {3, 5}, {7, 3}, {1, 3000}, {4001, 2}};
    for (const QSize size : sizes) {
        for (const bool alpha : {false, true}) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                         (alpha ? " alpha" : ""));
            QImage image = noise(size, alpha).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const auto png = PngEncoder::encode(image, 72);
            ASSERT_TRUE(png);
            EXPECT_EQ(colourType(*png), alpha ? 6 : 2);
            expectSamePixels(image, decode(*png));
        }
    }
}

TEST(PngEncoderTest, fullyTransparentAndPremultipliedEdgeValues)
{
    QImage clear(9, 4, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    const auto clearPng = PngEncoder::encode(clear, 72);
    ASSERT_TRUE(clearPng);
    EXPECT_EQ(colourType(*clearPng), 6);
    expectSamePixels(clear, decode(*clearPng));

    // Premultiplied values at the ends of the alpha range, where rounding on unpremultiplying bites.
    const std::vector<QRgb> pixels = {
        qRgba(0, 0, 0, 0),       qRgba(1, 0, 1, 1),       qRgba(1, 1, 1, 2),
        qRgba(2, 0, 1, 3),       qRgba(63, 64, 0, 127),   qRgba(128, 1, 127, 128),
        qRgba(254, 253, 0, 254), qRgba(255, 0, 128, 255), qRgba(17, 200, 254, 255)};
    QImage edges(int(pixels.size()), 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < edges.height(); ++y)
        std::copy(pixels.begin(), pixels.end(), reinterpret_cast<QRgb *>(edges.scanLine(y)));
    const auto png = PngEncoder::encode(edges, 72);
    ASSERT_TRUE(png);
    const QImage decoded = decode(*png).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(decoded.pixel(0, 0), 0u) << "alpha 0 decodes to 0,0,0,0";
    expectSamePixels(edges, decoded);
}

TEST(PngEncoderTest, everySourceFormatIsWrittenAsEightBitRgb)
{
    const QImage base = transparentCard({61, 45});
    const QImage opaque = screenLike({61, 45}).convertToFormat(QImage::Format_RGB32);
    struct Case
    {
        const char *name;
        QImage image;
        int colourType;
    };
    const std::vector<Case> cases = {
        {"ARGB32", base.convertToFormat(QImage::Format_ARGB32), 6},
        {"RGBA8888", base.convertToFormat(QImage::Format_RGBA8888), 6},
        {"RGBA8888_Premultiplied", base.convertToFormat(QImage::Format_RGBA8888_Premultiplied), 6},
        {"RGBA64", base.convertToFormat(QImage::Format_RGBA64), 6},
        {"RGBA64_Premultiplied", base.convertToFormat(QImage::Format_RGBA64_Premultiplied), 6},
        {"RGBX64", opaque.convertToFormat(QImage::Format_RGBX64), 2},
        {"RGB32", opaque, 2},
        {"RGB888", opaque.convertToFormat(QImage::Format_RGB888), 2},
        {"RGBX8888", opaque.convertToFormat(QImage::Format_RGBX8888), 2},
        {"RGB16", opaque.convertToFormat(QImage::Format_RGB16), 2},
        {"Grayscale8", opaque.convertToFormat(QImage::Format_Grayscale8), 2},
        {"Grayscale16", opaque.convertToFormat(QImage::Format_Grayscale16), 2},
        {"Indexed8", opaque.convertToFormat(QImage::Format_Indexed8), 2},
        {"Indexed8 with alpha", base.convertToFormat(QImage::Format_Indexed8), 6},
        {"Mono", opaque.convertToFormat(QImage::Format_Mono), 2},
        {"ARGB32_Premultiplied opaque", opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied), 2},
        {"ARGB32 opaque", opaque.convertToFormat(QImage::Format_ARGB32), 2},
        {"RGBA8888 opaque", opaque.convertToFormat(QImage::Format_RGBA8888), 2},
        {"RGBA8888_Premultiplied opaque", opaque.convertToFormat(QImage::Format_RGBA8888_Premultiplied), 2},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        const auto png = PngEncoder::encode(item.image, 72);
        ASSERT_TRUE(png);
        EXPECT_EQ(colourType(*png), item.colourType);
        EXPECT_EQ(uchar(png->at(24)), 8) << "bit depth";
        expectSamePixels(item.image, decode(*png));
    }
}

TEST(PngEncoderTest, resolutionAndColourChunks)
{
    QImage image = screenLike({40, 20});
    struct Case
    {
        const char *name;
        QColorSpace space;
        double dotsPerInch;
        quint32 perMetre; // 0: no pHYs chunk
        const char *colourChunk;
    };
    const std::vector<Case> cases = {
        {"scale 1, no colour space", QColorSpace(), 72, 2835, "sRGB"},
        {"scale 2, sRGB", QColorSpace(QColorSpace::SRgb), 144, 5669, "sRGB"},
        {"scale 1.5, Display P3", QColorSpace(QColorSpace::DisplayP3), 108, 4252, "iCCP"},
        {"no resolution, Adobe RGB", QColorSpace(QColorSpace::AdobeRgb), 0, 0, "iCCP"},
        {"not a number", QColorSpace(QColorSpace::SRgb), std::nan(""), 0, "sRGB"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        image.setColorSpace(item.space);
        const auto png = PngEncoder::encode(image, item.dotsPerInch);
        ASSERT_TRUE(png);
        const auto list = chunks(*png);
        std::vector<QByteArray> types;
        for (const Chunk &chunk : list)
            types.push_back(chunk.type);
        for (const char *text : {"tEXt", "zTXt", "iTXt"})
            EXPECT_EQ(std::count(types.begin(), types.end(), text), 0);
        EXPECT_EQ(types.front(), "IHDR");
        EXPECT_EQ(types.back(), "IEND");
        const Chunk *resolution = find(list, "pHYs");
        if (item.perMetre) {
            ASSERT_TRUE(resolution);
            ASSERT_EQ(resolution->data.size(), 9);
            EXPECT_EQ(qFromBigEndian<quint32>(resolution->data.constData()), item.perMetre);
            EXPECT_EQ(qFromBigEndian<quint32>(resolution->data.constData() + 4), item.perMetre);
            EXPECT_EQ(resolution->data.at(8), 1) << "unit: metre";
        } else {
            EXPECT_FALSE(resolution);
        }
        EXPECT_TRUE(find(list, item.colourChunk));
        EXPECT_EQ(std::count(types.begin(), types.end(), "sRGB") +
                      std::count(types.begin(), types.end(), "iCCP"),
                  1);

        const QImage decoded = decode(*png);
        expectSamePixels(image, decoded);
        const QColorSpace expectedSpace = item.space.isValid() ? item.space : QColorSpace(QColorSpace::SRgb);
        EXPECT_EQ(decoded.colorSpace(), expectedSpace);
        if (item.perMetre) {
            EXPECT_EQ(decoded.dotsPerMeterX(), int(item.perMetre));
        }
    }
}

TEST(PngEncoderTest, badInputGivesNone)
{
    EXPECT_FALSE(PngEncoder::encode(QImage(), 72));
    EXPECT_FALSE(PngEncoder::encode(QImage(0, 5, QImage::Format_ARGB32), 72));
    EXPECT_FALSE(PngEncoder::encode(QImage(5, 0, QImage::Format_ARGB32), 72));
    EXPECT_FALSE(PngEncoder::encode(QImage(PngEncoder::maxSide + 1, 1, QImage::Format_RGB32), 72));
    // Over the pixel limit with both sides allowed. The encoder refuses from the size alone, so a view
    // over a small buffer is enough: its pixels are never read.
    static uchar pixel[4] = {};
    const QImage huge(pixel, 20000, 20000, 0, QImage::Format_RGB32);
    if (!huge.isNull()) {
        EXPECT_FALSE(PngEncoder::encode(huge, 72));
    }
}

// Another program's PNG of the same pixels: its pixel chunks are kept byte for byte, its own metadata (text,
// time) gives way to ours; a file that is not well formed, not of the image or with a critical chunk we do
// not know is refused, so the caller encodes instead.
TEST(PngEncoderTest, restampKeepsAnotherWritersPixelDataWithOurMetadata)
{
    const QImage image = screenLike({64, 40});
    QByteArray theirs;
    {
        QBuffer buffer(&theirs);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setText("Software", "another program");
        ASSERT_TRUE(writer.write(image));
    }
    const auto stamped = PngEncoder::restamp(theirs, image, 144);
    ASSERT_TRUE(stamped);
    const auto list = chunks(*stamped);
    std::vector<QByteArray> types;
    QByteArray ours, original;
    for (const Chunk &chunk : list) {
        types.push_back(chunk.type);
        if (chunk.type == "IDAT")
            ours += chunk.data;
    }
    for (const Chunk &chunk : chunks(theirs)) {
        if (chunk.type == "IDAT")
            original += chunk.data;
    }
    EXPECT_EQ(ours, original);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    EXPECT_EQ(std::count(types.begin(), types.end(), "tEXt"), 0);
    EXPECT_TRUE(find(list, "sRGB"));
    const QImage decoded = decode(*stamped);
    expectSamePixels(image, decoded);
    EXPECT_EQ(decoded.dotsPerMeterX(), 5669);

    const qsizetype firstData = theirs.indexOf("IDAT") - 4;
    QByteArray unknownCritical = theirs;
    unknownCritical.insert(firstData, QByteArray("\0\0\0\0QQQQ\0\0\0\0", 12));
    struct Case
    {
        const char *name;
        QByteArray png;
        QImage image;
    };
    const std::vector<Case> refused = {
        {"another size", theirs, image.copy(0, 0, 63, 40)},
        {"cut short", theirs.left(theirs.size() - 20), image},
        {"no signature", theirs.mid(8), image},
        {"an unknown critical chunk", unknownCritical, image},
        {"not a PNG", QByteArray("GIF89a"), image},
    };
    for (const Case &item : refused) {
        SCOPED_TRACE(item.name);
        EXPECT_FALSE(PngEncoder::restamp(item.png, item.image, 72));
    }
}

// Streamed bytes are the in-memory file exactly, in image order even when the first slice finishes last, and
// the rows-encoded calls cover every row once.
TEST(PngEncoderTest, streamedBytesEqualTheFileWhateverOrderSlicesFinish)
{
    struct Case
    {
        const char *name;
        QSize size;
        int threads;
        bool firstSliceLast;
    };
    const Case cases[] = {
        {"many slices, uneven last", {1400, 1601}, 4, true},
        {"many slices, one thread", {1400, 1601}, 1, false},
        {"one slice", {300, 200}, 3, false},
        {"tall and narrow", {64, 40000}, 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = screenLike(c.size);
        const auto whole = PngEncoder::encode(image, 144, {.threads = 1, .level = -1});
        ASSERT_TRUE(whole);

        std::vector<std::atomic<int>> reported(size_t(image.height()));
        std::atomic<int> slicesReported{0};
        std::atomic<int> slices{0};
        const auto rowsEncoded = [&](int first, int end) {
            for (int y = first; y < end; ++y)
                ++reported[size_t(y)];
            ++slicesReported;
            // Hold the first slice back until every other one has been encoded.
            while (c.firstSliceLast && first == 0 && slicesReported < slices)
                std::this_thread::yield();
        };
        // Slices come from the row count the encoder reports; counted in a first, unheld pass.
        {
            const auto count = [&](int, int) { ++slices; };
            ASSERT_TRUE(PngEncoder::encode(
                image, 144, {.threads = 1, .level = -1}, [](QByteArrayView) { return true; }, count));
        }
        QByteArray streamed;
        std::atomic<int> inside{0};
        int pieces = 0;
        const auto sink = [&](QByteArrayView bytes) {
            EXPECT_EQ(++inside, 1) << "two threads in the sink at once";
            streamed += bytes.toByteArray();
            ++pieces;
            --inside;
            return true;
        };
        const bool encoded =
            PngEncoder::encode(image, 144, {.threads = c.threads, .level = -1}, sink, rowsEncoded);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(streamed, *whole);
        EXPECT_EQ(pieces, slices + 2); // the head, each slice, the end
        for (int y = 0; y < image.height(); ++y)
            ASSERT_EQ(reported[size_t(y)], 1) << "row " << y;
    }
}

// A sink that refuses stops the encode: nothing more is handed over, and the encode answers false.
TEST(PngEncoderTest, refusingSinkStopsTheEncode)
{
    const QImage image = screenLike({1400, 1601});
    for (const int refuseAt : {0, 1, 3}) {
        SCOPED_TRACE(refuseAt);
        int calls = 0;
        const bool encoded = PngEncoder::encode(image, 72, {.threads = 4, .level = -1},
                                                [&](QByteArrayView) { return calls++ != refuseAt; });
        EXPECT_FALSE(encoded);
        EXPECT_EQ(calls, refuseAt + 1);
    }
    int calls = 0;
    EXPECT_FALSE(
        PngEncoder::encode(QImage(), 72, PngEncoder::Options(), [&](QByteArrayView) { return ++calls > 0; }));
    EXPECT_EQ(calls, 0);
}

namespace {

// The Paeth predictor of a byte from its left (a), upper (b) and upper-left (c) neighbours.
int predicted(PngFilter::Type type, int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    const int paeth = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
    const int predictor[] = {0, a, b, (a + b) / 2, paeth};
    return predictor[int(type)];
}

} // namespace

TEST(PngFilterTest, filteredRowsReverseToTheSource)
{
    // Each filter's output, reversed by the decoder's rule, gives the row back; and a row equal to the one
    // above picks Up, which costs nothing.
    const QImage image = photoLike({23, 2}).convertToFormat(QImage::Format_RGBA8888);
    const qsizetype n = 23 * 4;
    const uchar *previous = image.constScanLine(0);
    const uchar *row = image.constScanLine(1);
    for (int t = 0; t <= 4; ++t) {
        SCOPED_TRACE(t);
        std::vector<uchar> filtered(static_cast<size_t>(n)), back(static_cast<size_t>(n));
        PngFilter::apply(PngFilter::Type(t), 4, row, previous, n, filtered.data());
        for (qsizetype i = 0; i < n; ++i) {
            const int a = i >= 4 ? back[size_t(i - 4)] : 0, b = previous[i], c = i >= 4 ? previous[i - 4] : 0;
            back[size_t(i)] = uchar(filtered[size_t(i)] + predicted(PngFilter::Type(t), a, b, c));
        }
        EXPECT_TRUE(std::equal(back.begin(), back.end(), row));
    }
    PngFilter filter(4, n);
    std::vector<uchar> out(static_cast<size_t>(n) + 1);
    const PngFilter::Choice choice = filter.filterRow(row, row, out.data());
    EXPECT_EQ(choice.type, PngFilter::Type::up);
    EXPECT_EQ(choice.cost, 0u);
    EXPECT_EQ(out[0], 2) << "type byte";
    EXPECT_TRUE(std::all_of(out.begin() + 1, out.end(), [](uchar v) { return v == 0; }));
}

TEST(PngFilterTest, everyRowGetsTheCheapestTypeWithTiesToTheEarliest)
{
    // The reference rule, computed type by type: the smallest sum of residual magnitudes wins, a tie goes to
    // the earliest of Up, Sub, Paeth, Average, None. Whatever the previous row picked, each row must get
    // exactly that (and its bytes): gradients and photographs switch types, tiny-valued noise ties often, and
    // flat rows after a gradient tie at 0.
    static constexpr PngFilter::Type order[] = {PngFilter::Type::up, PngFilter::Type::sub,
                                                PngFilter::Type::paeth, PngFilter::Type::average,
                                                PngFilter::Type::none};
    QImage ties(61, 40, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < ties.height(); ++y) {
        auto *pixels = reinterpret_cast<QRgb *>(ties.scanLine(y));
        for (int x = 0; x < ties.width(); ++x)
            pixels[x] = y % 7 == 3 ? 0xff000000u : qRgb(int(random.bounded(3)), int(random.bounded(2)), 1);
    }
    QImage gradientThenFlat(1500, 30, QImage::Format_RGB32);
    gradientThenFlat.fill(Qt::black);
    {
        QPainter painter(&gradientThenFlat);
        QLinearGradient gradient(0, 0, 1500, 20);
        gradient.setColorAt(0, QColor(43, 52, 121));
        gradient.setColorAt(1, QColor(236, 120, 160));
        painter.fillRect(QRect(0, 0, 1500, 20), gradient);
        painter.fillRect(QRect(40, 0, 1400, 14), Qt::black);
    }
    const std::pair<const char *, QImage> cases[] = {
        {"ties", ties},
        {"gradient then flat", gradientThenFlat},
        {"screen", screenLike({300, 90})},
        {"photo", photoLike({257, 50})},
        {"noise with alpha", noise({130, 20}, true)},
    };
    for (const auto &[name, source] : cases) {
        for (const bool alpha : {false, true}) {
            SCOPED_TRACE(std::string(name) + (alpha ? " RGBA" : " RGB"));
            const QImage image =
                source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
            const int bytesPerPixel = alpha ? 4 : 3;
            const qsizetype n = qsizetype(image.width()) * bytesPerPixel;
            PngFilter filter(bytesPerPixel, n);
            for (int y = 0; y < image.height(); ++y) {
                const uchar *row = image.constScanLine(y);
                const uchar *above = y > 0 ? image.constScanLine(y - 1) : nullptr;
                std::vector<uchar> expected(static_cast<size_t>(n));
                quint64 bestCost = ~quint64(0);
                PngFilter::Type bestType = PngFilter::Type::none;
                for (const PngFilter::Type type : order) {
                    if (!above && (type == PngFilter::Type::up || type == PngFilter::Type::paeth))
                        continue; // the first row's Up and Paeth are None and Sub
                    std::vector<uchar> filtered(static_cast<size_t>(n));
                    quint64 cost = 0;
                    for (qsizetype i = 0; i < n; ++i) {
                        const bool left = i >= bytesPerPixel;
                        const int a = left ? row[i - bytesPerPixel] : 0, b = above ? above[i] : 0;
                        const int c = left && above ? above[i - bytesPerPixel] : 0;
                        const uchar v = uchar(row[i] - predicted(type, a, b, c));
                        filtered[size_t(i)] = v;
                        cost += v < 128 ? v : 256u - v;
                    }
                    if (cost < bestCost) {
                        bestCost = cost;
                        bestType = type;
                        expected = filtered;
                    }
                }
                std::vector<uchar> out(static_cast<size_t>(n) + 1);
                const PngFilter::Choice choice = filter.filterRow(row, above, out.data());
                ASSERT_EQ(choice.type, bestType) << "row " << y;
                ASSERT_EQ(choice.cost, bestCost) << "row " << y;
                ASSERT_EQ(out[0], uchar(bestType));
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 1)) << "row " << y;
                ASSERT_EQ(choice.zeros, qsizetype(std::count(expected.begin(), expected.end(), uchar(0))));
            }
        }
    }
}
