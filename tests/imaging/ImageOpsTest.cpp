// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ImageOps.h"
#include "imaging/HeifCodec.h"
#include "support/PngFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

#include <cstdio>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillo;
using quillo::test::decompressionBomb;

namespace {

// Distinct colours at every pixel, so crossed axes or off-by-one moves show.
// 3 x 2:  R G B
//         C M Y
QImage fixture3x2()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, colours[y][x]);
    return image;
}

QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

QRgb at(const QImage &image, int x, int y)
{
    return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

bool sameColour(QRgb a, QRgb b, int tolerance = 0)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (at(a, x, y) != at(b, x, y))
                return false;
    return true;
}

// PNG's CRC-32 (ISO 3309) of a chunk's type and data.
quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), bytes.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(pngCrc(type + data), crc.data());
    return bytes + type + data + crc;
}

// A PNG of 16-bit RGBA that announces its size and holds no rows (the decoder stops before reading them).
QByteArray deepPngHeader(int width, int height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 16; // bits a channel
    header[9] = 6;  // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray()) +
           pngChunk("IEND", QByteArray());
}

} // namespace

// Everything that reads text or faces reads this grey picture: made in strips, it must be Qt's own
// conversion to the pixel, whatever the format, colour space or height (strips that do not divide it).
TEST(ImageOpsGrey, IsQtsConversionPixelForPixel)
{
    QImage colours(157, 101, QImage::Format_ARGB32);
    quint32 seed = 12345;
    for (int y = 0; y < colours.height(); ++y) {
        for (int x = 0; x < colours.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            colours.setPixel(x, y, seed);
        }
    }
    const QImage::Format formats[] = {
        QImage::Format_RGB32,    QImage::Format_ARGB32,    QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGB888,   QImage::Format_RGBA8888,  QImage::Format_RGBA64,
        QImage::Format_Indexed8, QImage::Format_Grayscale8};
    const QColorSpace spaces[] = {QColorSpace(), QColorSpace(QColorSpace::SRgb),
                                  QColorSpace(QColorSpace::DisplayP3)};
    for (const QImage::Format format : formats) {
        for (const QColorSpace &space : spaces) {
            for (const QSize size : {QSize(157, 101), QSize(157, 1), QSize(1, 64), QSize(64, 33)}) {
                SCOPED_TRACE(testing::Message()
                             << "format " << format << ", " << space.description().toStdString() << ", "
                             << size.width() << "x" << size.height());
                QImage image = colours.copy(QRect(QPoint(0, 0), size)).convertToFormat(format);
                image.setColorSpace(space);
                image.setDevicePixelRatio(2);
                const QImage grey = ImageOps::grey(image);
                const QImage expected = image.convertToFormat(QImage::Format_Grayscale8);
                EXPECT_EQ(grey, expected);
                EXPECT_EQ(grey.devicePixelRatio(), expected.devicePixelRatio());
            }
        }
    }
    EXPECT_TRUE(ImageOps::grey(QImage()).isNull());
}

TEST(ImageOpsBitmap, SizeNeverGrowsAndKeepsAtLeastOnePixel)
{
    struct Case
    {
        const char *name;
        QSize source;
        std::optional<int> longest;
        QSize expected;
    } cases[] = {
        {"wide reduced", {4000, 1000}, 800, {800, 200}},
        {"thin row raised to one", {4000, 3}, 800, {800, 1}},
        {"smaller than the limit unchanged", {500, 300}, 800, {500, 300}},
        {"tall reduced", {100, 1000}, 64, {6, 64}},
        {"no limit", {7, 5}, std::nullopt, {7, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto bitmap = ImageOps::bitmap(filled(c.source.width(), c.source.height(), Qt::red), c.longest);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(QSize(bitmap->width, bitmap->height), c.expected);
        EXPECT_EQ(bitmap->data.size(), qsizetype(c.expected.width()) * c.expected.height() * 4);
    }
}

TEST(ImageOpsBitmap, BytesAreRgbaPremultipliedTopRowFirst)
{
    // 2 x 2: opaque red, half-transparent white / opaque blue, fully transparent green
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(255, 255, 255, 128));
    image.setPixel(0, 1, qRgba(0, 0, 255, 255));
    image.setPixel(1, 1, qRgba(0, 255, 0, 0));
    const auto bitmap = ImageOps::bitmap(image);
    ASSERT_TRUE(bitmap);
    const QByteArray expected = QByteArray::fromHex("ff0000ff"
                                                    "80808080"
                                                    "0000ffff"
                                                    "00000000");
    EXPECT_EQ(bitmap->data.toHex(), expected.toHex());
    EXPECT_EQ(bitmap->pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(bitmap->pixel(0, 1), 0xffff0000u);
    EXPECT_EQ(bitmap->pixel(1, 0), 0x80808080u);
    EXPECT_EQ(bitmap->pixel(2, 0), 0u) << "outside the bitmap reads nothing";
}

TEST(ImageOpsBitmap, NullImageGivesNone)
{
    EXPECT_FALSE(ImageOps::bitmap(QImage()));
    EXPECT_FALSE(ImageOps::color(QImage(), 0, 0));
    EXPECT_FALSE(ImageOps::resize(QImage(), 1, 1));
    EXPECT_FALSE(ImageOps::rotate(QImage(), true));
    EXPECT_FALSE(ImageOps::encode(QImage(), FileFormat::jpg, 1));
}

TEST(ImageOpsColor, EdgesAndPremultipliedReading)
{
    QImage image = filled(4, 3, Qt::red);
    image.setPixel(3, 2, qRgba(0, 0, 255, 128));
    struct Case
    {
        const char *name;
        int x, y;
        std::optional<QColor> expected;
    } cases[] = {
        {"origin", 0, 0, QColor(255, 0, 0)},
        {"last pixel, half transparent reads darker and opaque", 3, 2, QColor(0, 0, 128)},
        {"x at width", 4, 0, std::nullopt},
        {"y at height", 0, 3, std::nullopt},
        {"negative x", -1, 0, std::nullopt},
        {"negative y", 0, -1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto colour = ImageOps::color(image, c.x, c.y);
        ASSERT_EQ(colour.has_value(), c.expected.has_value());
        if (!colour)
            continue;
        EXPECT_EQ(colour->rgb(), c.expected->rgb());
        EXPECT_EQ(colour->alphaF(), 1.0f);
    }
}

TEST(ImageOpsResize, StretchesAndKeepsAnRgbColourSpace)
{
    QImage p3 = filled(40, 20, Qt::red);
    p3.setColorSpace(QColorSpace::DisplayP3);
    const auto resized = ImageOps::resize(p3, 10, 30);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->size(), QSize(10, 30));
    EXPECT_EQ(resized->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_TRUE(sameColour(at(*resized, 5, 15), qRgb(255, 0, 0), 1));

    // An opaque capture is scaled as it is and answered in the working format like any other.
    const auto opaque = ImageOps::resize(filled(40, 20, Qt::blue, QImage::Format_RGB32), 20, 10);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(sameColour(at(*opaque, 10, 5), qRgb(0, 0, 255), 1));

    const auto grey = ImageOps::resize(filled(8, 8, Qt::gray, QImage::Format_Grayscale8), 4, 4);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->colorSpace(), QColorSpace(QColorSpace::SRgb));

    EXPECT_FALSE(ImageOps::resize(p3, 0, 10));
    EXPECT_FALSE(ImageOps::resize(p3, 10, -1));
}

TEST(ImageOpsHairline, DarkensOnlyTheOuterRing)
{
    for (const QColor background : {QColor(Qt::white), QColor(Qt::transparent)}) {
        SCOPED_TRACE(background.name(QColor::HexArgb).toStdString());
        const auto framed = ImageOps::hairlineBorder(filled(6, 5, background));
        ASSERT_TRUE(framed);
        ASSERT_EQ(framed->size(), QSize(6, 5));
        // black at 18 % over the background
        const QRgb ring = background.alpha() == 255 ? qRgb(209, 209, 209) : qRgba(0, 0, 0, 46);
        for (const QPoint p : {QPoint(0, 0), QPoint(5, 0), QPoint(0, 4), QPoint(5, 4), QPoint(3, 0),
                               QPoint(0, 2), QPoint(5, 2), QPoint(2, 4)}) {
            SCOPED_TRACE(QStringLiteral("ring %1,%2").arg(p.x()).arg(p.y()).toStdString());
            EXPECT_TRUE(sameColour(at(*framed, p.x(), p.y()), ring, 2))
                << std::hex << at(*framed, p.x(), p.y());
        }
        for (const QPoint p : {QPoint(1, 1), QPoint(4, 3), QPoint(2, 2)})
            EXPECT_EQ(at(*framed, p.x(), p.y()), background.rgba());
    }
}

TEST(ImageOpsTrim, SmallestRectangleOfVisiblePixels)
{
    QImage single = filled(20, 20, Qt::transparent);
    single.setPixel(5, 7, qRgba(10, 20, 30, 1));
    QImage block = filled(20, 10, Qt::transparent);
    for (int y = 2; y <= 6; ++y)
        for (int x = 3; x <= 15; ++x)
            block.setPixel(x, y, qRgb(0, 0, 255));

    struct Case
    {
        const char *name;
        QImage image;
        std::optional<QSize> expected;
    } cases[] = {
        {"one faint pixel", single, QSize(1, 1)},
        {"block in the middle", block, QSize(13, 5)},
        {"opaque keeps full size", filled(9, 4, Qt::green), QSize(9, 4)},
        {"fully transparent", filled(9, 4, Qt::transparent), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto trimmed = ImageOps::trimTransparent(c.image);
        ASSERT_EQ(trimmed.has_value(), c.expected.has_value());
        if (trimmed) {
            EXPECT_EQ(trimmed->size(), *c.expected);
        }
    }
    // the crop comes from the input, not a redrawn copy
    EXPECT_EQ(ImageOps::trimTransparent(single)->pixel(0, 0), qRgba(10, 20, 30, 1));
    EXPECT_EQ(at(*ImageOps::trimTransparent(block), 0, 0), qRgb(0, 0, 255));
}

TEST(ImageOpsTransform, QuarterTurnsAndMirrorsMoveEveryPixel)
{
    const QImage source = fixture3x2();
    const int w = source.width(), h = source.height();
    struct Case
    {
        const char *name;
        std::optional<QImage> result;
        QSize size;
        std::function<QPoint(int, int)> sourceOf; // result pixel -> source pixel
    } cases[] = {
        {"clockwise",
         ImageOps::rotate(source, true),
         {h, w},
         [&](int x, int y) { return QPoint(y, h - 1 - x); }},
        {"counter-clockwise",
         ImageOps::rotate(source, false),
         {h, w},
         [&](int x, int y) { return QPoint(w - 1 - y, x); }},
        {"horizontal",
         ImageOps::flip(source, true),
         {w, h},
         [&](int x, int y) { return QPoint(w - 1 - x, y); }},
        {"vertical",
         ImageOps::flip(source, false),
         {w, h},
         [&](int x, int y) { return QPoint(x, h - 1 - y); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.result);
        ASSERT_EQ(c.result->size(), c.size);
        for (int y = 0; y < c.size.height(); ++y) {
            for (int x = 0; x < c.size.width(); ++x) {
                const QPoint from = c.sourceOf(x, y);
                EXPECT_EQ(at(*c.result, x, y), at(source, from.x(), from.y())) << "at " << x << "," << y;
            }
        }
    }
    // clockwise: the top row is the left column read from bottom to top (C then R)
    const QImage clockwise = *ImageOps::rotate(source, true);
    EXPECT_EQ(at(clockwise, 0, 0), qRgb(0, 255, 255));
    EXPECT_EQ(at(clockwise, 1, 0), qRgb(255, 0, 0));
}

TEST(ImageOpsTransform, RoundTripsRestoreTheOriginal)
{
    const QImage source = fixture3x2();
    EXPECT_TRUE(samePixels(*ImageOps::rotate(*ImageOps::rotate(source, true), false), source));
    EXPECT_TRUE(samePixels(*ImageOps::rotate(*ImageOps::rotate(source, false), true), source));
    EXPECT_TRUE(samePixels(*ImageOps::flip(*ImageOps::flip(source, true), true), source));
    EXPECT_TRUE(samePixels(*ImageOps::flip(*ImageOps::flip(source, false), false), source));
    QImage p3 = source;
    p3.setColorSpace(QColorSpace::DisplayP3);
    EXPECT_EQ(ImageOps::rotate(p3, true)->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(ImageOps::flip(p3, true)->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

TEST(ImageOpsCrop, ClipsToTheImage)
{
    const QImage source = fixture3x2();
    const auto inside = ImageOps::crop(source, QRect(1, 0, 2, 2));
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->size(), QSize(2, 2));
    EXPECT_EQ(at(*inside, 0, 1), qRgb(255, 0, 255));
    EXPECT_EQ(ImageOps::crop(source, QRect(-5, -5, 7, 6))->size(), QSize(2, 1));
    EXPECT_FALSE(ImageOps::crop(source, QRect(3, 0, 2, 2)));
    EXPECT_FALSE(ImageOps::crop(source, QRect(0, 0, 0, 2)));
}

// The point size of a picture from outside, from the density its file carries: every row goes through a
// real PNG file and back, where the density is stored in whole dots per metre.
TEST(ImageOpsPointSize, TheFilesDensityMakesThePoints)
{
    struct Case
    {
        const char *name;
        QSize pixels;
        double dotsPerInch;
        QSizeF points;
    };
    const Case cases[] = {
        {"72 dpi: one pixel a point", {200, 100}, 72, {200, 100}},
        {"96 dpi: three quarters of a point", {200, 100}, 96, {150, 75}},
        {"144 dpi: two pixels a point", {200, 100}, 144, {100, 50}},
        {"150 dpi", {200, 100}, 150, {96, 48}},
        {"300 dpi", {200, 100}, 300, {48, 24}},
        {"a tiny image stays under a point", {1, 1}, 300, {0.24, 0.24}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.pixels, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const auto png = ImageOps::encode(image, FileFormat::png, c.dotsPerInch / 72);
        ASSERT_TRUE(png);
        const auto decoded = ImageOps::decode(*png);
        ASSERT_TRUE(decoded);
        const QSizeF points = ImageOps::pointSize(*decoded);
        EXPECT_DOUBLE_EQ(points.width(), c.points.width());
        EXPECT_DOUBLE_EQ(points.height(), c.points.height());
    }
}

// A PNG from elsewhere often states no density: it is one pixel a point, whatever the screen's density, and
// a stated one still counts.
TEST(ImageOpsPointSize, APngWithoutDensityIsOnePixelAPoint)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const auto stated = ImageOps::encode(image, FileFormat::png, 96.0 / 72);
    ASSERT_TRUE(stated);
    const qsizetype chunk = stated->indexOf("pHYs") - 4;
    ASSERT_GT(chunk, 8);
    QByteArray plain = *stated;
    plain.remove(chunk, 4 + 4 + 9 + 4); // length, type, the density's nine bytes, CRC
    ASSERT_EQ(plain.indexOf("pHYs"), -1);

    const auto decodedPlain = ImageOps::decode(plain);
    ASSERT_TRUE(decodedPlain);
    EXPECT_EQ(ImageOps::pointSize(*decodedPlain), QSizeF(200, 100));
    const auto decodedStated = ImageOps::decode(*stated);
    ASSERT_TRUE(decodedStated);
    EXPECT_EQ(ImageOps::pointSize(*decodedStated), QSizeF(150, 75));
}

TEST(ImageOpsPointSize, ASideWithoutResolutionCountsOnePixelAPoint)
{
    EXPECT_EQ(ImageOps::pointSize(QSize(200, 100), 0, 0), QSizeF(200, 100));
    EXPECT_EQ(ImageOps::pointSize(QSize(1, 1), 0, 0), QSizeF(1, 1));
    EXPECT_EQ(ImageOps::pointSize(QSize(200, 100), 5669, 0), QSizeF(100, 100)) << "144 dpi across only";
    EXPECT_EQ(ImageOps::pointSize(QSize(200, 100), 19, 19), QSizeF(200, 100)) << "under half a dot per inch";
    EXPECT_EQ(ImageOps::pointSize(QImage()), QSizeF(0, 0));
}

TEST(ImageOpsPointSize, AnImplausibleResolutionCountsOnePixelAPoint)
{
    const struct
    {
        const char *name;
        int dotsPerMeter;
        QSizeF points;
    } cases[] = {
        {"2,000,000,000 dots per metre (a hostile file)", 2'000'000'000, {200, 100}},
        {"the largest int", std::numeric_limits<int>::max(), {200, 100}},
        {"a negative density", -2835, {200, 100}},
        {"8 x 72 dpi, the highest kept", 22677, {25, 12.5}},
        {"just above 8 x 72 dpi", 22717, {200, 100}},
        {"72 / 8 dpi, the lowest kept", 354, {1600, 800}},
        {"just below 72 / 8 dpi", 315, {200, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageOps::pointSize(QSize(200, 100), c.dotsPerMeter, c.dotsPerMeter), c.points);
    }

    // The same through a real file: it opens one pixel a point instead of at a scale of 705,556.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(2'000'000'000);
    image.setDotsPerMeterY(2'000'000'000);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const auto decoded = ImageOps::decode(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(ImageOps::pointSize(*decoded), QSizeF(40, 20));
}

TEST(ImageOpsDecode, UnreadableOrOversizedBytesGiveNone)
{
    const QByteArray huge = decompressionBomb();
    QByteArray probeBytes = huge;
    QBuffer probe(&probeBytes);
    ASSERT_EQ(QImageReader(&probe).size(), QSize(20000, 20000)) << "the fixture must be readable";

    struct Case
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", QByteArray("this is not an image at all, just text").repeated(20)},
        {"truncated PNG signature", QByteArray::fromHex("89504e470d0a1a0a0000")},
        {"over the allocation limit", huge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QImage> decoded = ImageOps::decode(c.bytes);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().kind, Error::Kind::unreadable);
    }
}

TEST(ImageOpsDecode, ReadsWhatEncodeWrote)
{
    QImage image = fixture3x2();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shot.tiff"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*ImageOps::encode(image, FileFormat::tiff, 1));
    file.close();
    const auto loaded = ImageOps::load(path);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(samePixels(*loaded, image));
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        const char *name;
        QString path;
        Error::Kind kind;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("missing.png")), Error::Kind::notFound},
        {"a folder is no image", dir.path(), Error::Kind::unreadable},
        {"a pipe is refused rather than waited on", fifo, Error::Kind::unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QImage> refused = ImageOps::load(c.path);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind, c.kind);
        EXPECT_FALSE(refused.error().userText.isEmpty());
    }
}

namespace {

QByteArray fixtureBytes(const char *name)
{
    QFile file(QStringLiteral(QUILLO_IMAGING_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray writtenAs(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Runs in a child process of its own, so that the peak memory it reports is the decoder's.
[[noreturn]] void decodeAndExitWithVerdict(const QByteArray &bytes)
{
    const long before = peakMegabytes();
    const Result<QImage> decoded = ImageOps::decode(bytes);
    const long grown = peakMegabytes() - before;
    if (grown > 256) {
        std::fprintf(stderr, "decoding took %ld MB\n", grown);
        _exit(1);
    }
    if (decoded || decoded.error().kind != Error::Kind::unreadable) {
        std::fprintf(stderr, "not refused as unreadable\n");
        _exit(2);
    }
    _exit(0);
}

} // namespace

// Each file announces a small image but makes its decoder allocate gigabytes.
TEST(ImageOpsDecodeDeathTest, HostileFilesAreRefusedWithoutTheirAllocation)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char *name : {"heic-hidden-size.heic", "heic-grid-hidden-size.heic", "icns-huge-toc.icns"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixtureBytes(name);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EXIT(decodeAndExitWithVerdict(bytes), testing::ExitedWithCode(0), "");
    }
}

// A HEIC file whose image is larger than the decoder may allocate is too large, not "no image"; the
// fixture is a real small HEIC whose size box announces 20000 x 20000.
TEST(ImageOpsDecode, AnOversizedHeicSaysItIsTooLarge)
{
    // Even sides: an odd one is padded for the encoder and cropped back by a box that would hide the size.
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(Qt::darkCyan);
    const std::optional<QByteArray> small = HeifCodec::encode(tile, 72, 50);
    if (!small)
        GTEST_SKIP() << "no HEVC encoder";
    QByteArray bytes = *small;
    // Every size box (the encoder may write more than one): version and flags (4 bytes), then width and
    // height, big-endian.
    int boxes = 0;
    for (qsizetype ispe = bytes.indexOf("ispe"); ispe > 0; ispe = bytes.indexOf("ispe", ispe + 4), ++boxes) {
        qToBigEndian<quint32>(20000, bytes.data() + ispe + 8);
        qToBigEndian<quint32>(20000, bytes.data() + ispe + 12);
    }
    ASSERT_GT(boxes, 0);
    ASSERT_EQ(HeifCodec::announcedSize(bytes), QSize(20000, 20000));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.heic"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const Result<QImage> loaded = ImageOps::load(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().userText, QStringLiteral("“huge.heic” is too large to open."));
    const Result<QImage> decoded = ImageOps::decode(bytes);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().userText, QStringLiteral("The image is too large to open."));
}

// A PNG of 16 bits a channel decodes at 8 bytes a pixel: one whose size is within the limit at 4 bytes a
// pixel but not at 8 is refused by the decoder's allocation limit, and that is too large, not "not an image".
TEST(ImageOpsDecode, ADeepPngOverTheLimitSaysItIsTooLarge)
{
    const struct
    {
        const char *name;
        int side;
        bool tooLarge;
    } cases[] = {
        {"9000 x 9000 at 8 bytes a pixel: 648 MB", 9000, true},
        {"12000 x 12000 at 8 bytes a pixel, over at 4 bytes too", 12000, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray png = deepPngHeader(c.side, c.side);
        const Result<QImage> decoded = ImageOps::decode(png);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().userText, QStringLiteral("The image is too large to open."));
    }
}

// Qt's JPEG reader answers the pixel format of a header it could not read with whatever its memory held; the
// size check must not look that format up. Every cut of a real JPEG is refused with words, never a crash.
TEST(ImageOpsDecode, ATruncatedJpegIsRefused)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(filled(16, 16, Qt::darkGreen).save(&buffer, "JPEG"));
    for (const qsizetype length : {3, 12, 30, 60, 200}) {
        SCOPED_TRACE(length);
        const Result<QImage> decoded = ImageOps::decode(jpeg.left(length));
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().userText, QStringLiteral("The data is not an image that can be opened."));
    }
}

TEST(ImageOpsDecode, OnlyTheProductsFormatsToldByTheirBytes)
{
    const QImage image = fixture3x2();
    // 1 x 1 GIF (Qt writes none).
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000ff000000000021f90401000000002c00000000010001000002024401003b");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool opens;
    } cases[] = {
        {"PNG", writtenAs(image, "png"), true},
        {"JPEG", writtenAs(image, "jpeg"), true},
        {"TIFF", writtenAs(image, "tiff"), true},
        {"WebP", writtenAs(image, "webp"), true},
        {"BMP", writtenAs(image, "bmp"), true},
        {"GIF", gif, true},
        {"icon set", fixtureBytes("icns-huge-toc.icns"), false},
        {"Windows icon", writtenAs(image, "ico"), false},
        {"portable pixmap", writtenAs(image, "ppm"), false},
        {"X pixmap", writtenAs(image, "xpm"), false},
        {"text", QByteArray("hello"), false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        // The suffix says nothing: every file is called a PNG.
        const QString path = dir.filePath(QLatin1String(c.name) + QStringLiteral(".png"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        for (const Result<QImage> &decoded : {ImageOps::decode(c.bytes), ImageOps::load(path)}) {
            ASSERT_EQ(decoded.hasValue(), c.opens);
            if (c.opens)
                continue;
            EXPECT_EQ(decoded.error().kind, Error::Kind::unreadable);
            EXPECT_TRUE(decoded.error().detail.contains(
                QStringLiteral("not a PNG, JPEG, HEIC, TIFF, WebP, GIF or BMP")))
                << decoded.error().detail.toStdString();
        }
    }
}
