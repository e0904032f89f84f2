// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/CellMeans.h"

#include <QColorSpace>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

QImage quadrants(QImage::Format format)
{
    QImage image(400, 200, format);
    QPainter painter(&image);
    painter.fillRect(0, 0, 200, 100, QColor(255, 0, 0));
    painter.fillRect(200, 0, 200, 100, QColor(0, 255, 0));
    painter.fillRect(0, 100, 200, 100, QColor(0, 0, 255));
    painter.fillRect(200, 100, 200, 100, QColor(255, 255, 255));
    return image;
}

// Black and white in a period of two: vertical stripes, horizontal stripes or checks. Cells of 24 pixels,
// so that a plain sixth of a cell would step over them in a period of four.
QImage finePattern(int kind)
{
    QImage image(1536, 864, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int phase = kind == 0 ? x : kind == 1 ? y : x + y;
            line[x] = phase % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    return image;
}

} // namespace

TEST(CellMeansTest, CellsHoldTheirAreasColourInEveryFormat)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_ARGB32, QImage::Format_RGB888}) {
        SCOPED_TRACE(int(format));
        const std::optional<CellMeans> cells = CellMeans::of(quadrants(format), 4);
        ASSERT_TRUE(cells);
        ASSERT_EQ(cells->columns(), 4);
        ASSERT_EQ(cells->rows(), 2);
        using Mean = std::array<double, 3>;
        EXPECT_EQ(cells->mean(0, 0), (Mean{255, 0, 0}));
        EXPECT_EQ(cells->mean(3, 0), (Mean{0, 255, 0}));
        EXPECT_EQ(cells->mean(1, 1), (Mean{0, 0, 255}));
        EXPECT_EQ(cells->mean(2, 1), (Mean{255, 255, 255}));
        EXPECT_NEAR(cells->brightness(), (1.0 / 3 + 1.0 / 3 + 1.0 / 3 + 1) / 4, 1e-9);
    }
    EXPECT_FALSE(CellMeans::of(QImage(), 64));
}

TEST(CellMeansTest, FinePatternsAverageInsteadOfAliasing)
{
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const std::optional<CellMeans> cells = CellMeans::of(finePattern(kind), 64);
        ASSERT_TRUE(cells);
        EXPECT_EQ(cells->columns(), 64);
        EXPECT_EQ(cells->rows(), 36);
        EXPECT_NEAR(cells->brightness(), 0.5, 0.05);
        for (const auto &[column, row] : {std::pair(0, 0), std::pair(31, 17), std::pair(63, 35)})
            EXPECT_NEAR(cells->mean(column, row)[0], 127.5, 20) << column << "," << row;
    }
}

TEST(CellMeansTest, SmallImagesGetACellPerPixelAndWideGamutIsReadInSRgb)
{
    QImage tiny(3, 2, QImage::Format_RGB32);
    tiny.fill(qRgb(10, 20, 30));
    tiny.setPixel(2, 1, qRgb(200, 100, 50));
    const std::optional<CellMeans> cells = CellMeans::of(tiny, 64);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->columns(), 3);
    EXPECT_EQ(cells->rows(), 2);
    EXPECT_EQ(cells->mean(2, 1), (std::array<double, 3>{200, 100, 50}));

    QImage wide(8, 8, QImage::Format_RGB32);
    wide.fill(qRgb(200, 100, 50));
    wide.setColorSpace(QColorSpace::DisplayP3);
    const QRgb inSRgb = wide.convertedToColorSpace(QColorSpace::SRgb).pixel(0, 0);
    ASSERT_NE(qRed(inSRgb), 200) << "the fixture must differ between the spaces";
    const std::optional<CellMeans> converted = CellMeans::of(wide, 64);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->mean(0, 0),
              (std::array<double, 3>{double(qRed(inSRgb)), double(qGreen(inSRgb)), double(qBlue(inSRgb))}));
}
