// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EncodedOrigin.h"
#include "imaging/HeifCodec.h"
#include "imaging/ImageOps.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QtEndian>

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <thread>

using namespace quillo;

namespace {

// Left half transparent, right half opaque red.
QImage halfTransparent()
{
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

quint32 be32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// pHYs: pixels per metre, unit byte 1 = metre.
double pngDotsPerInch(const QByteArray &png)
{
    const qsizetype chunk = png.indexOf("pHYs");
    if (chunk < 4 || png.at(chunk + 12) != 1)
        return 0;
    return be32(png, chunk + 4) * 0.0254;
}

// JFIF APP0 right after SOI: units byte 1 = dots per inch, then the X density.
double jpegDotsPerInch(const QByteArray &jpeg)
{
    if (!jpeg.startsWith(QByteArray::fromHex("ffd8ffe0")) || jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return 0;
    if (jpeg.at(13) != 1)
        return 0;
    return qFromBigEndian<quint16>(jpeg.constData() + 14);
}

double tiffDotsPerInch(const QByteArray &tiff)
{
    QByteArray copy = tiff;
    QBuffer buffer(&copy);
    const QImage image = QImageReader(&buffer, "tiff").read();
    return image.isNull() ? 0 : image.dotsPerMeterX() * 0.0254;
}

// Reads XResolution and ResolutionUnit from a TIFF-structured EXIF block (either byte order).
double exifDotsPerInch(const QByteArray &tiff)
{
    const bool little = tiff.startsWith("II");
    auto u16 = [&](qsizetype at) {
        return little ? qFromLittleEndian<quint16>(tiff.constData() + at)
                      : qFromBigEndian<quint16>(tiff.constData() + at);
    };
    auto u32 = [&](qsizetype at) {
        return little ? qFromLittleEndian<quint32>(tiff.constData() + at)
                      : qFromBigEndian<quint32>(tiff.constData() + at);
    };
    if (tiff.size() < 8)
        return 0;
    const quint32 ifd = u32(4);
    double resolution = 0;
    int unit = 0;
    for (int i = 0; i < u16(ifd); ++i) {
        const qsizetype entry = ifd + 2 + i * 12;
        if (u16(entry) == 0x011A) {
            const quint32 at = u32(entry + 8);
            resolution = double(u32(at)) / u32(at + 4);
        } else if (u16(entry) == 0x0128) {
            unit = u16(entry + 8);
        }
    }
    return unit == 2 ? resolution : 0;
}

double heicDotsPerInch(const QByteArray &heic)
{
    heif_context *context = heif_context_alloc();
    double dpi = 0;
    heif_image_handle *handle = nullptr;
    if (heif_context_read_from_memory_without_copy(context, heic.constData(), size_t(heic.size()), nullptr)
                .code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        heif_item_id id = 0;
        if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) == 1) {
            QByteArray exif(qsizetype(heif_image_handle_get_metadata_size(handle, id)), '\0');
            heif_image_handle_get_metadata(handle, id, exif.data());
            // The block starts with the 4-byte offset of the TIFF header.
            dpi = exifDotsPerInch(exif.mid(4 + be32(exif, 0)));
        }
        heif_image_handle_release(handle);
    }
    heif_context_free(context);
    return dpi;
}

bool hevcEncoderAvailable()
{
    const heif_encoder_descriptor *descriptor = nullptr;
    return heif_context_get_encoder_descriptors(nullptr, heif_compression_HEVC, nullptr, &descriptor, 1) > 0;
}

} // namespace

TEST(ImageOpsEncode, EveryFormatCarriesSeventyTwoDotsPerInchTimesScale)
{
    struct Reader
    {
        FileFormat format;
        const char *name;
        double (*dotsPerInch)(const QByteArray &);
    } readers[] = {
        {FileFormat::png, "PNG", pngDotsPerInch},
        {FileFormat::jpg, "JPG", jpegDotsPerInch},
        {FileFormat::tiff, "TIFF", tiffDotsPerInch},
        {FileFormat::heic, "HEIC", heicDotsPerInch},
    };
    for (const Reader &reader : readers) {
        if (reader.format == FileFormat::heic && !hevcEncoderAvailable())
            continue;
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(reader.name) + " at scale " + std::to_string(scale));
            const auto bytes = ImageOps::encode(halfTransparent(), reader.format, scale);
            ASSERT_TRUE(bytes);
            EXPECT_NEAR(reader.dotsPerInch(*bytes), 72 * scale, 0.05);
        }
    }
}

// Pixels decoded from a PNG and unchanged keep that file's pixel data; once changed they are encoded anew.
TEST(ImageOpsEncode, UnchangedPixelsOfAPngKeepItsPixelData)
{
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(qRgb(20, 120, 200));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "png"));
    const QByteArray theirData = file.mid(file.indexOf("IDAT") + 4);

    const QImage attached = EncodedOrigin::attach(QImage::fromData(file, "png"), file, "png");
    const Result<QByteArray> kept = ImageOps::encode(attached, FileFormat::png, 1);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->contains(theirData));

    QImage changed = attached;
    changed.setPixel(0, 0, qRgb(0, 0, 0));
    EXPECT_FALSE(EncodedOrigin::bytesOf(changed, "png"));
    const Result<QByteArray> encoded = ImageOps::encode(changed, FileFormat::png, 1);
    ASSERT_TRUE(encoded);
    EXPECT_FALSE(encoded->contains(theirData));
    EXPECT_EQ(QImage::fromData(*encoded, "png").pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_FALSE(EncodedOrigin::bytesOf(attached, "jpeg"));
}

// A file still being made when the writer asks is waited for and kept; one that comes out empty leaves the
// writer to encode the pixels itself.
TEST(ImageOpsEncode, APngStillBeingMadeIsWaitedForOrEncodedAgain)
{
    const QImage picture = halfTransparent();
    // Qt's file: its pixel data differs from ours, so a kept file shows.
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "png"));
    const QByteArray theirData = file.mid(file.indexOf("IDAT") + 4);
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "made" : "came out empty");
        std::promise<QByteArray> making;
        const QImage attached = EncodedOrigin::attach(picture, making.get_future().share(), "png");
        std::thread maker([&making, &file, made] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            making.set_value(made ? file : QByteArray());
        });
        const Result<QByteArray> written = ImageOps::encode(attached, FileFormat::png, 1);
        maker.join();
        ASSERT_TRUE(written);
        EXPECT_EQ(written->contains(theirData), made);
        EXPECT_EQ(EncodedOrigin::bytesOf(attached, "png").has_value(), made);
        const QImage decoded = *ImageOps::decode(*written);
        EXPECT_EQ(qAlpha(decoded.pixel(2, 4)), 0);
        EXPECT_EQ(decoded.pixel(13, 4), qRgb(255, 0, 0));
    }
}

TEST(ImageOpsEncode, JpegIsFlattenedOnWhiteWhilePngKeepsAlpha)
{
    const QImage jpeg = *ImageOps::decode(*ImageOps::encode(halfTransparent(), FileFormat::jpg, 1));
    EXPECT_GE(qRed(jpeg.pixel(2, 4)), 250);
    EXPECT_GE(qGreen(jpeg.pixel(2, 4)), 250);
    EXPECT_GE(qBlue(jpeg.pixel(2, 4)), 250);
    EXPECT_GE(qRed(jpeg.pixel(13, 4)), 240);
    EXPECT_LE(qGreen(jpeg.pixel(13, 4)), 15);

    const QImage png = *ImageOps::decode(*ImageOps::encode(halfTransparent(), FileFormat::png, 1));
    EXPECT_EQ(qAlpha(png.pixel(2, 4)), 0);
    EXPECT_EQ(png.pixel(13, 4), qRgb(255, 0, 0));
}

TEST(ImageOpsEncode, RejectsAScaleThatIsNoNumberOfPixels)
{
    for (const double scale : {0.0, -1.0, std::nan("")})
        EXPECT_FALSE(ImageOps::encode(halfTransparent(), FileFormat::png, scale));
}

TEST(ImageOpsEncode, ColourProfileSurvivesEveryFormat)
{
    QImage p3(32, 32, QImage::Format_ARGB32);
    p3.fill(QColor(40, 160, 220));
    p3.setColorSpace(QColorSpace::DisplayP3);
    for (const FileFormat format : {FileFormat::png, FileFormat::jpg, FileFormat::tiff, FileFormat::heic}) {
        if (format == FileFormat::heic && !hevcEncoderAvailable())
            continue;
        SCOPED_TRACE(enumLabel(format).toStdString());
        const auto decoded = ImageOps::decode(*ImageOps::encode(p3, format, 2));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->colorSpace().primaries(), QColorSpace::Primaries::DciP3D65);
    }
}

TEST(ImageOpsEncode, HeicRoundTripKeepsSizeAndAlpha)
{
    if (!hevcEncoderAvailable())
        GTEST_SKIP() << "libheif has no HEVC encoder here";
    // odd sizes exercise the chroma padding of the encoder
    QImage image = halfTransparent().copy(0, 0, 15, 7);
    const auto decoded = ImageOps::decode(*ImageOps::encode(image, FileFormat::heic, 1));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(15, 7));
    EXPECT_LE(qAlpha(decoded->pixel(1, 3)), 10);
    EXPECT_GE(qRed(decoded->pixel(12, 3)), 230);
    EXPECT_GE(qAlpha(decoded->pixel(12, 3)), 245);
}

namespace quillo {
namespace {

// The program sniffs HEIF files without loading libheif: it must accept exactly the heads libheif reads.
TEST(HeifSniff, RecognizesExactlyWhatLibheifReads)
{
    const QList<QByteArray> brands = {"heic", "heix", "avif", "hevc", "heim", "heis", "hevx", "mif1", "mif2",
                                      "msf1", "avis", "jpeg", "j2ki", "mp41", "isom", "HEIC", "vvic"};
    const QList<QByteArray> boxSizes = {QByteArray("\0\0\0\x18", 4), QByteArray("\0\0\0\0", 4),
                                        QByteArray("\xff\xff\xff\xff", 4)};
    QList<QByteArray> heads = {QByteArray(),
                               QByteArray("\0\0\0\x18"
                                          "ftyphei",
                                          11),
                               QByteArray("\0\0\0\x18"
                                          "ftxpheic",
                                          12),
                               QByteArray(64, 'x')};
    for (const QByteArray &size : boxSizes)
        for (const QByteArray &brand : brands)
            heads << size + "ftyp" + brand + QByteArray("\0\0\0\0mif1heic", 12);
    for (const QByteArray &head : heads) {
        const bool libheif =
            head.size() >= 12 && heif_check_filetype(reinterpret_cast<const uint8_t *>(head.constData()),
                                                     int(head.size())) == heif_filetype_yes_supported;
        EXPECT_EQ(HeifCodec::recognizes(head), libheif) << head.toHex().toStdString();
    }
}

} // namespace
} // namespace quillo
