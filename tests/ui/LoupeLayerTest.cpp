// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LoupeLayer.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// A 40 x 20 still whose pixel (x, y) has red x * 6 and green y * 12, so every pixel tells where it came from.
QImage positionalStill()
{
    QImage image(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 12, 0x40));
    }
    return image;
}

TEST(LoupeLayerTest, PatchCentresOnThePointerPixelWithBlackOutside)
{
    const QImage still = positionalStill();
    struct Case
    {
        const char *name;
        QPointF pointer;
        double scale;
        QPoint centrePixel;
        int blackColumns; // from the left
        int blackRows;    // from the top
    };
    const Case cases[] = {
        {"inside", {20, 10}, 1, {20, 10}, 0, 0},
        {"top-left corner", {0, 0}, 1, {0, 0}, 7, 7},
        {"scale 2 takes the pixel under the point", {10.3, 5.2}, 2, {20, 10}, 0, 0},
        {"near the left edge", {3.5, 10}, 1, {3, 10}, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoupeLayer loupe;
        loupe.configure(c.scale);
        loupe.update(still, c.pointer, c.scale);
        const QImage &patch = loupe.patch();
        ASSERT_EQ(patch.size(), QSize(15, 15));
        EXPECT_EQ(patch.pixel(7, 7) & 0xffffff, still.pixel(c.centrePixel) & 0xffffff);
        for (int i = 0; i < c.blackColumns; ++i)
            EXPECT_EQ(patch.pixel(i, 7) & 0xffffff, 0u) << "column " << i;
        if (c.blackColumns < 7) {
            EXPECT_NE(patch.pixel(c.blackColumns, 7) & 0xffffff, 0u);
        }
        for (int i = 0; i < c.blackRows; ++i)
            EXPECT_EQ(patch.pixel(7, i) & 0xffffff, 0u) << "row " << i;
    }
}

TEST(LoupeLayerTest, PlateShowsTheCodeAndCopiedForNineTenths)
{
    double now = 100;
    LoupeLayer loupe([&] { return now; });
    loupe.configure(1);
    QImage still(4, 4, QImage::Format_RGB32);
    still.fill(qRgb(0x1e, 0x90, 0xff));
    still.setPixel(3, 3, qRgb(255, 255, 255));

    EXPECT_FALSE(loupe.copyColor()) << "hidden: nothing copied";
    loupe.setHidden(false);
    EXPECT_FALSE(loupe.copyColor()) << "no colour yet";
    loupe.update(still, {1, 1}, 1);
    EXPECT_EQ(loupe.plateText(), QStringLiteral("#1E90FF"));
    ASSERT_TRUE(loupe.copyColor());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#1E90FF"));
    EXPECT_EQ(loupe.plateText(), QStringLiteral("Copied"));

    now += 0.5;
    loupe.update(still, {3, 3}, 1);
    EXPECT_EQ(loupe.plateText(), QStringLiteral("Copied")) << "still within 0.9 s";
    EXPECT_EQ(loupe.currentHex(), QStringLiteral("#FFFFFF")) << "the code follows the pointer";
    ASSERT_TRUE(loupe.copyColor());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#FFFFFF"));

    now += 0.91;
    loupe.update(still, {3.9, 3.9}, 1);
    EXPECT_EQ(loupe.plateText(), QStringLiteral("#FFFFFF")) << "the last point row reads the edge pixel";
}

} // namespace
} // namespace quillo
