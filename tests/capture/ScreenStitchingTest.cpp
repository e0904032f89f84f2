// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ScreenStitching.h"
#include "imaging/FastBlur.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <cmath>

namespace quillo {
namespace {

QImage solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

void expectColor(const QImage &image, QPoint at, QColor expected, int tolerance = 1)
{
    const QColor actual = image.pixelColor(at);
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << at.x() << "," << at.y();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << at.x() << "," << at.y();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << at.x() << "," << at.y();
    EXPECT_NEAR(actual.alpha(), expected.alpha(), tolerance) << at.x() << "," << at.y();
}

TEST(ScreenStitchingTest, ScreensBecomeCardsOfOneHeight)
{
    // 1920 x 1080 and 2560 x 1440: H = 1440, both cards 2560 wide, gap 101, margin 259.
    const auto composite = ScreenStitching::composeScreens(
        {solid(1920, 1080, Qt::red), solid(2560, 1440, Qt::blue)}, std::nullopt);
    ASSERT_TRUE(composite);
    EXPECT_EQ(composite->size(), QSize(5739, 1958));
    const QColor plain = ScreenStitching::plainBackdropColor();
    struct Probe
    {
        const char *name;
        QPoint at;
        QColor color;
    };
    const Probe probes[] = {
        {"backdrop top-left", {0, 0}, plain},
        {"backdrop above the cards", {2000, 100}, plain},
        {"first card centre", {259 + 1280, 979}, Qt::red},
        {"first card left edge", {259, 979}, Qt::red},
        {"first card right edge", {259 + 2559, 979}, Qt::red},
        {"second card left edge", {259 + 2560 + 101, 979}, Qt::blue},
        {"second card bottom right", {5739 - 259 - 1 - 40, 1958 - 259 - 1}, Qt::blue},
    };
    for (const Probe &probe : probes) {
        SCOPED_TRACE(probe.name);
        expectColor(*composite, probe.at, probe.color);
    }
    // The rounded corner leaves the card's corner pixel to the backdrop, and the shadow falls below.
    EXPECT_NE(composite->pixelColor(259, 259), QColor(Qt::red));
    EXPECT_LT(composite->pixelColor(259 + 1280, 1958 - 259 + 20).blue(), plain.blue() - 5);
    {
        SCOPED_TRACE("the shadow falls downward: almost none far above a card");
        expectColor(*composite, {259 + 1280, 259 - 120}, plain);
    }
    const QColor gap = composite->pixelColor(259 + 2560 + 50, 979);
    EXPECT_LE(gap.blue(), plain.blue()) << "the gap shows the backdrop under the shadows";
    EXPECT_LT(gap.red(), 60);
}

TEST(ScreenStitchingTest, DesktopPictureLiesBehindTheCardsUnderAVeil)
{
    const QColor picture(200, 100, 50);
    const auto composite = ScreenStitching::composeScreens(
        {solid(400, 300, Qt::white), solid(400, 300, Qt::white)}, solid(1600, 900, picture));
    ASSERT_TRUE(composite);
    // Black at 12 % over the picture.
    expectColor(*composite, {2, 2}, QColor(176, 88, 44), 2);

    EXPECT_FALSE(ScreenStitching::composeScreens({}, std::nullopt));
    EXPECT_FALSE(ScreenStitching::composeScreens({QImage()}, std::nullopt));
}

TEST(ScreenStitchingTest, BackdropIsAQuarterOfTheCanvasNeverEnlarged)
{
    EXPECT_FALSE(ScreenStitching::blurredBackdrop(std::nullopt, 100, 100));
    const auto reduced = ScreenStitching::blurredBackdrop(solid(6016, 3384, Qt::green), 5739, 1958);
    ASSERT_TRUE(reduced);
    // k = 5739 x 0.25 / 6016; the extent is widened to whole pixels.
    const double k = 5739 * 0.25 / 6016;
    EXPECT_EQ(reduced->size(), QSize(int(std::ceil(6016 * k)), int(std::ceil(3384 * k))));
    {
        SCOPED_TRACE("edges extended, not darkened");
        expectColor(*reduced, {0, 0}, Qt::green);
    }
    const auto small = ScreenStitching::blurredBackdrop(solid(100, 50, Qt::green), 5000, 2000);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(100, 50));
}

TEST(ScreenStitchingTest, WindowShotsKeepTheirPlaces)
{
    // A scale-2 window and a scale-1 window 100 points to its right, both 100 points high.
    const WindowShot retina{QRectF(100, 100, 200, 100), solid(400, 200, Qt::red), 2, {}};
    const WindowShot plain{QRectF(400, 100, 100, 100), solid(100, 100, Qt::blue), 1, {}};
    const auto stitched = ScreenStitching::stitchWindowShots({retina, plain});
    ASSERT_TRUE(stitched);
    EXPECT_EQ(stitched->scale, 2);
    ASSERT_EQ(stitched->image.size(), QSize(800, 200));
    expectColor(stitched->image, {0, 0}, Qt::red);
    expectColor(stitched->image, {399, 199}, Qt::red);
    {
        SCOPED_TRACE("nothing between the windows");
        expectColor(stitched->image, {500, 100}, Qt::transparent);
    }
    {
        SCOPED_TRACE("a scale-1 shot is drawn twice as large");
        expectColor(stitched->image, {600, 0}, Qt::blue);
    }
    expectColor(stitched->image, {799, 199}, Qt::blue);

    // A shadowed shot: its body lands at the frame's place, its shadow reaches out around it.
    QImage shadowed = solid(140, 140, QColor(0, 0, 0, 60));
    shadowed.fill(QColor(0, 0, 0, 60));
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 120; ++x)
            shadowed.setPixelColor(x, y, Qt::green);
    const WindowShot withShadow{QRectF(450, 100, 100, 100), shadowed, 1, QPointF(20, 20)};
    const WindowShot front{QRectF(100, 100, 100, 100), solid(100, 100, Qt::red), 1, {}};
    const auto overlapping = ScreenStitching::stitchWindowShots({withShadow, front});
    ASSERT_TRUE(overlapping);
    EXPECT_EQ(overlapping->image.size(), QSize(470, 140));
    expectColor(overlapping->image, {20, 20}, Qt::red);
    expectColor(overlapping->image, {350 + 20, 20}, Qt::green);
    EXPECT_EQ(overlapping->image.pixelColor(350 + 5, 5).alpha(), 60);

    EXPECT_FALSE(ScreenStitching::stitchWindowShots({}));
}

TEST(ScreenStitchingTest, ImagesInAnotherColourSpaceAreConvertedToTheSRgbCanvas)
{
    // What a capture with the Display P3 profile hands over: sRGB (200, 100, 50) as P3 values.
    const QColor colour(200, 100, 50);
    QImage p3 = solid(100, 100, colour);
    p3.setColorSpace(QColorSpace::SRgb);
    p3.convertToColorSpace(QColorSpace::DisplayP3);
    ASSERT_GT(std::abs(p3.pixelColor(0, 0).red() - colour.red()), 3) << "the fixture must differ in P3";

    const auto stitched = ScreenStitching::stitchWindowShots({{QRectF(0, 0, 100, 100), p3, 1, {}}});
    ASSERT_TRUE(stitched);
    EXPECT_EQ(stitched->image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    expectColor(stitched->image, {50, 50}, colour, 2);

    const auto composed = ScreenStitching::composeScreens({p3}, std::nullopt);
    ASSERT_TRUE(composed);
    // H = 100: margin 18, so the card's middle is at 68.
    expectColor(*composed, {68, 68}, colour, 2);

    const auto backdrop = ScreenStitching::blurredBackdrop(p3, 400, 400);
    ASSERT_TRUE(backdrop);
    expectColor(*backdrop, {backdrop->width() / 2, backdrop->height() / 2}, colour, 2);
}

TEST(FastBlurTest, BoxesAddUpToTheGaussianVariance)
{
    for (const double sigma : {1.0, 2.5, 8.0, 40.0}) {
        SCOPED_TRACE(sigma);
        double variance = 0;
        for (const int width : FastBlur::boxWidths(sigma)) {
            EXPECT_EQ(width % 2, 1);
            variance += (double(width) * width - 1) / 12;
        }
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.1 * sigma + 0.3);
    }
}

TEST(FastBlurTest, EdgesFadeOrExtendAsAsked)
{
    const QImage square = solid(40, 20, Qt::white);
    const QImage clamped = FastBlur::gaussian(square, 4, FastBlur::Edges::clamp);
    expectColor(clamped, {0, 0}, Qt::white);
    expectColor(clamped, {39, 19}, Qt::white);
    const QImage faded = FastBlur::gaussian(square, 4, FastBlur::Edges::transparent);
    EXPECT_LT(faded.pixelColor(0, 10).alpha(), 200);
    EXPECT_GT(faded.pixelColor(20, 10).alpha(), faded.pixelColor(0, 10).alpha());

    // A single bright pixel spreads symmetrically and keeps its mass.
    QImage dot(41, 41, QImage::Format_Alpha8);
    dot.fill(0);
    dot.bits()[20 * dot.bytesPerLine() + 20] = 255;
    QImage spread = dot;
    spread.fill(0);
    for (int y = 15; y < 26; ++y)
        std::fill_n(spread.scanLine(y) + 15, 11, uchar(255));
    const QImage blurred = FastBlur::gaussian(spread, 3, FastBlur::Edges::transparent);
    EXPECT_EQ(blurred.format(), QImage::Format_Alpha8);
    EXPECT_EQ(blurred.scanLine(20)[10], blurred.scanLine(20)[30]);
    EXPECT_EQ(blurred.scanLine(10)[20], blurred.scanLine(30)[20]);
    long before = 0, after = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            before += spread.scanLine(y)[x];
            after += blurred.scanLine(y)[x];
        }
    EXPECT_NEAR(double(after), double(before), before * 0.03);
}

} // namespace
} // namespace quillo
