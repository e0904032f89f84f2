// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/BoxAverage.h"

#include <QColorSpace>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace quillo;

namespace {

// Text-like content: one-pixel rules every few rows and columns over a smooth gradient, so that sampling
// instead of averaging shows.
QImage page(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool rule = x % 5 == 0 || y % 7 == 0;
            line[x] = rule ? qRgb(10, 20, 30) : qRgb(x * 255 / size.width(), 200, y * 255 / size.height());
        }
    }
    return image;
}

int worstDifference(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

TEST(BoxAverage, BlocksAreAveraged)
{
    // Two by two blocks of 0 and 255 (and 10, 20, 30 beside 11, 21, 31) average to rounded halves; the
    // column and row past the last whole block are left out.
    for (const QImage::Format format :
         {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(int(format));
        QImage image(5, 3, format);
        image.setColorSpace(QColorSpace::DisplayP3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const bool even = (x + y) % 2 == 0;
                image.setPixel(x, y,
                               x < 2 ? (even ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                                     : (even ? qRgb(10, 20, 30) : qRgb(11, 21, 31)));
            }
        }
        const QImage reduced = BoxAverage::reduced(image, 2);
        ASSERT_EQ(reduced.size(), QSize(2, 1));
        EXPECT_EQ(reduced.format(), format == QImage::Format_RGB888 ? QImage::Format_RGB32 : format);
        EXPECT_EQ(reduced.colorSpace(), image.colorSpace());
        EXPECT_EQ(reduced.pixel(0, 0), qRgb(128, 128, 128));
        EXPECT_EQ(reduced.pixel(1, 0), qRgb(11, 21, 31));
    }
    EXPECT_TRUE(BoxAverage::reduced(QImage(4, 4, QImage::Format_RGB16), 2).isNull()) << "not read as it lies";
    EXPECT_TRUE(BoxAverage::reduced(QImage(4, 4, QImage::Format_RGB888), 0).isNull());
}

TEST(BoxAverage, ThreeBytePicturesScaleAsQtScalesThem)
{
    // A tall capture joined three bytes a pixel shrunk to a card's thumbnail: averaged down before Qt's
    // smooth scale, it looks as Qt scales the whole picture (which converts it whole first). Ratios of 8
    // and 6 (boxes of 4 and 3), and a picture too close to the size for a box.
    struct Case
    {
        QSize image;
        QSize target;
    };
    const Case cases[] = {{{2048, 9000}, {256, 1125}}, {{1200, 3600}, {200, 600}}, {{600, 400}, {400, 266}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image.width());
        const QImage threeBytes = page(c.image).convertToFormat(QImage::Format_RGB888);
        const QImage scaled = BoxAverage::scaled(threeBytes, c.target);
        const QImage expected = threeBytes.scaled(c.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_EQ(scaled.size(), c.target);
        EXPECT_LE(worstDifference(scaled, expected), 3);
    }
    // The formats Qt scales as they lie go to it untouched.
    const QImage twin = page({1000, 3000});
    EXPECT_TRUE(BoxAverage::scaled(twin, {100, 300}) ==
                twin.scaled(100, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace
