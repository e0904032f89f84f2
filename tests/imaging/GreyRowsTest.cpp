// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/PngGreyRows.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace quillo;

namespace {

struct Pixel
{
    int r, g, b, a;
};

// Colour, grey and alpha all vary, so a channel read wrongly changes the grey.
Pixel pixelAt(int x, int y)
{
    return {(x * 7 + y * 3) & 255, ((x * 13) ^ y) & 255, (y * 5 + x) & 255, (x * 11 + y * 2) & 255};
}

struct Layout
{
    const char *name;
    int colourType;
    int bitDepth;
    bool interlaced;
    int tolerance; // a 16-bit channel may round one level apart from Qt's own reduction
};

void putSample(std::vector<png_byte> &row, int value, int bitDepth, int x)
{
    if (bitDepth == 8) {
        row.push_back(png_byte(value));
        return;
    }
    const int wide = value * 257 ^ (x & 0x7f); // low bits that an 8-bit reduction must round away
    row.push_back(png_byte(wide >> 8));
    row.push_back(png_byte(wide & 255));
}

std::vector<png_byte> rowOf(const Layout &layout, int y, int width)
{
    std::vector<png_byte> row;
    for (int x = 0; x < width; ++x) {
        const Pixel p = pixelAt(x, y);
        const int grey = (p.r * 3 + p.g * 5 + p.b * 2) / 10;
        switch (layout.colourType) {
        case PNG_COLOR_TYPE_PALETTE:
            row.push_back(png_byte((x + y) & 255));
            break;
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            putSample(row, grey, layout.bitDepth, x);
            if (layout.colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
                putSample(row, p.a, layout.bitDepth, x);
            break;
        default:
            for (const int value : {p.r, p.g, p.b})
                putSample(row, value, layout.bitDepth, x);
            if (layout.colourType == PNG_COLOR_TYPE_RGB_ALPHA)
                putSample(row, p.a, layout.bitDepth, x);
        }
    }
    return row;
}

bool writePng(const QString &path, const Layout &layout, int width, int height)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    std::vector<png_byte> opacity(256);
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i) {
            const Pixel p = pixelAt(i, i / 3);
            palette[size_t(i)] = {png_byte(p.r), png_byte(p.g), png_byte(p.b)};
            opacity[size_t(i)] = png_byte(p.a);
        }
        png_set_PLTE(png, info, palette.data(), 256);
        png_set_tRNS(png, info, opacity.data(), 256, nullptr);
    }
    png_write_info(png, info);
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y)
        rows.push_back(rowOf(layout, y, width));
    for (std::vector<png_byte> &row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// Every row, read in uneven runs that cross the reader's own steps.
Result<QImage> readAll(GreyRows &rows)
{
    QImage grey(rows.width(), rows.height(), QImage::Format_Grayscale8);
    int done = 0;
    for (int step = 0; done < rows.height(); ++step) {
        const int counts[] = {5, 40, 33, 1, 64};
        const Result<int> read = rows.read(grey.scanLine(done), grey.bytesPerLine(), counts[step % 5]);
        if (!read)
            return read.error();
        if (*read == 0)
            break;
        done += *read;
    }
    EXPECT_EQ(done, rows.height());
    const Result<int> after = rows.read(grey.bits(), grey.bytesPerLine(), 8);
    EXPECT_TRUE(after && *after == 0) << "nothing after the last row";
    return grey;
}

int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])));
    }
    return largest;
}

class GreyRowsTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

TEST_F(GreyRowsTest, RowsReadFromAPngAreTheGreyOfTheWholeDecodedImage)
{
    const Layout layouts[] = {
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, 0},
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, 0},
        {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, 0},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, 1},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 1},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, 1},
        {"interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 0},
    };
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        const QString file = path(layout.name);
        ASSERT_TRUE(writePng(file, layout, 45, 101));
        const QImage expected = QImage(file, "PNG").convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(expected.isNull());
        Result<std::shared_ptr<GreyRows>> rows = PngGreyRows::open(file);
        ASSERT_TRUE(rows) << rows.error().detail.toStdString();
        ASSERT_EQ(QSize((*rows)->width(), (*rows)->height()), QSize(45, 101));
        const Result<QImage> grey = readAll(**rows);
        ASSERT_TRUE(grey) << grey.error().detail.toStdString();
        EXPECT_LE(largestDifference(*grey, expected), layout.tolerance);
    }
}

TEST_F(GreyRowsTest, AColourSpaceOfTheFileTurnsGreyAsQImageDoes)
{
    QImage image(64, 40, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(pixelAt(x, y).r, pixelAt(x, y).g, pixelAt(x, y).b));
    }
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QString file = path("p3.png");
    ASSERT_TRUE(image.save(file, "PNG"));
    const QImage expected = QImage(file, "PNG").convertToFormat(QImage::Format_Grayscale8);
    Result<std::shared_ptr<GreyRows>> rows = PngGreyRows::open(file);
    ASSERT_TRUE(rows);
    const Result<QImage> grey = readAll(**rows);
    ASSERT_TRUE(grey);
    EXPECT_EQ(largestDifference(*grey, expected), 0);
}

TEST_F(GreyRowsTest, OtherFormatsAreDecodedWholeAndMissingFilesFail)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 90));
    const QString file = path("picture.jpg");
    ASSERT_TRUE(image.save(file, "JPG"));
    Result<std::shared_ptr<GreyRows>> rows = PngGreyRows::open(file);
    ASSERT_TRUE(rows);
    const Result<QImage> grey = readAll(**rows);
    ASSERT_TRUE(grey);
    EXPECT_EQ(*grey, QImage(file).convertToFormat(QImage::Format_Grayscale8));

    EXPECT_FALSE(PngGreyRows::open(path("missing.png")));
}

TEST_F(GreyRowsTest, ATruncatedOrDamagedFileFailsOnTheRowsItCannotDecode)
{
    const Layout noisy = {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, 0};
    const QString whole = path("whole.png");
    ASSERT_TRUE(writePng(whole, noisy, 400, 300));
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();

    QByteArray damaged = bytes;
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
        damaged[i] = char(damaged[i] ^ 0x5a);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"truncated", bytes.left(bytes.size() / 2)}, {"damaged", damaged}};
    for (const auto &bad : cases) {
        SCOPED_TRACE(bad.name);
        QFile file(path(bad.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bad.bytes);
        file.close();
        Result<std::shared_ptr<GreyRows>> rows = PngGreyRows::open(file.fileName());
        ASSERT_TRUE(rows) << "the header is whole";
        const Result<QImage> grey = readAll(**rows);
        ASSERT_FALSE(grey);
        EXPECT_EQ(grey.error().kind, Error::Kind::unreadable);
        QImage scratch(400, 4, QImage::Format_Grayscale8);
        const Result<int> again = (*rows)->read(scratch.bits(), scratch.bytesPerLine(), 4);
        EXPECT_TRUE(!again || *again == 0) << "no rows after a failure";
    }
}

} // namespace
