// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/WebpEncoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// A gradient with a solid block, in 32-bit premultiplied colour; a translucent one has a half-covered band.
QImage picture(bool translucent)
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 4, y * 5, 128));
    QPainter painter(&image);
    painter.fillRect(QRect(8, 8, 16, 16), QColor(250, 20, 20));
    if (translucent) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 32, 64, 16), QColor(20, 200, 20, 128));
    }
    return image;
}

QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "webp");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Lossy coding halves the colour's resolution, so sharp edges differ: the mean difference tells a picture
// that came back from one with swapped or lost channels.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qAlpha(p) - qAlpha(q)) + std::abs(qRed(p) - qRed(q)) +
                   std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (4.0 * a.width() * a.height());
}

TEST(WebpEncoderTest, EveryPixelFormatComesBackAsDrawnWithItsAlpha)
{
    const struct
    {
        const char *name;
        bool translucent;
        QImage::Format format;
    } cases[] = {
        {"opaque premultiplied", false, QImage::Format_ARGB32_Premultiplied},
        {"opaque straight", false, QImage::Format_ARGB32},
        {"RGB32", false, QImage::Format_RGB32},
        {"RGB888", false, QImage::Format_RGB888},
        {"RGBA8888", false, QImage::Format_RGBA8888},
        {"translucent premultiplied", true, QImage::Format_ARGB32_Premultiplied},
        {"translucent straight", true, QImage::Format_ARGB32},
        {"translucent RGBA8888", true, QImage::Format_RGBA8888},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = picture(c.translucent).convertToFormat(c.format);
        const std::optional<QByteArray> bytes = WebpEncoder::encode(source, 100);
        ASSERT_TRUE(bytes);
        const QImage back = decode(*bytes);
        ASSERT_EQ(back.size(), source.size());
        EXPECT_LT(meanDifference(source.convertToFormat(QImage::Format_ARGB32), back), 3);
        const QRgb red = back.pixel(16, 16);
        EXPECT_TRUE(qRed(red) > 230 && qGreen(red) < 40 && qBlue(red) < 40) << std::hex << red;
        EXPECT_NEAR(qAlpha(back.pixel(0, 40)), c.translucent ? 128 : 255, 2);
    }
}

TEST(WebpEncoderTest, ImagesItCannotHoldAreRefused)
{
    EXPECT_FALSE(WebpEncoder::encode(QImage(), 80));
    EXPECT_FALSE(WebpEncoder::encode(QImage(WebpEncoder::maxSide + 1, 1, QImage::Format_RGB32), 80));
}

} // namespace
} // namespace quillo
