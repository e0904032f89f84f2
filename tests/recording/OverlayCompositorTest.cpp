// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/OverlayCompositor.h"
#include "recording/BilinearCrop.h"
#include "recording/ZoomSpring.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace quillo {
namespace {

// A frame whose blue channel counts columns by ten and whose green channel counts rows by ten.
QImage ramp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(0, (y * 10) % 256, (x * 10) % 256));
    return image;
}

TEST(ZoomSpringTest, SubStepsAreAtMostFourMilliseconds)
{
    struct Case
    {
        const char *name;
        double dt;
        int steps;
    };
    for (const Case &c : {Case{"none", 0, 0}, Case{"negative", -0.1, 0}, Case{"ten ms", 0.01, 3},
                          Case{"twelve ms", 0.012, 3}, Case{"longest", 0.1, 25}, Case{"tiny", 0.0001, 1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZoomSpring::subSteps(c.dt), c.steps);
    }
}

TEST(ZoomSpringTest, ApproachesItsTargetWithoutOvershoot)
{
    ZoomSpring spring;
    spring.center = QPointF(100, 100);
    double previous = spring.scale;
    for (int i = 0; i < 300; ++i) {
        spring.step(1.8, QPointF(10, 190), 1.0 / 60);
        EXPECT_GE(spring.scale, previous - 1e-12);
        EXPECT_LE(spring.scale, 1.8 + 1e-9);
        EXPECT_GE(spring.center.x(), 10 - 1e-9);
        previous = spring.scale;
    }
    EXPECT_NEAR(spring.scale, 1.8, 1e-3);
    EXPECT_NEAR(spring.center.y(), 190, 0.1);
}

TEST(ZoomSpringTest, OneLongStepEqualsItsSubSteps)
{
    ZoomSpring whole;
    ZoomSpring split;
    whole.step(1.8, QPointF(40, 20), 0.1);
    for (int i = 0; i < 25; ++i)
        split.step(1.8, QPointF(40, 20), 0.004);
    EXPECT_NEAR(whole.scale, split.scale, 1e-12);
    EXPECT_NEAR(whole.center.x(), split.center.x(), 1e-12);
}

TEST(OverlayCompositorTest, ZoomTargetFollowsRecentActivityWithinReachOfThePointer)
{
    const QSizeF size(1920, 1080);
    const QPointF here(960, 540);
    struct Case
    {
        const char *name;
        bool autoZoom;
        double age;
        QPointF activity;
        std::optional<QPointF> cursor;
        double scale;
        QPointF center;
    };
    const Case cases[] = {
        {"recent click", true, 1.4, QPointF(100, 200), std::nullopt, 1.8, QPointF(100, 200)},
        {"old click zooms out in place", true, 1.5, QPointF(100, 200), std::nullopt, 1.0, here},
        {"auto-zoom off", false, 0.1, QPointF(100, 200), std::nullopt, 1.0, here},
        {"pointer pulls the centre", true, 0.1, QPointF(0, 0), QPointF(960, 540), 1.8,
         QPointF(960 - 0.4 * 1920 / 1.8, 540 - 0.4 * 1080 / 1.8)},
        {"near the pointer untouched", true, 0.1, QPointF(900, 500), QPointF(960, 540), 1.8,
         QPointF(900, 500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [scale, center] = OverlayCompositor::zoomTarget(
            c.autoZoom, OverlayCompositor::Activity{c.activity, 10.0}, c.cursor, size, here, 10.0 + c.age);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        EXPECT_NEAR(center.x(), c.center.x(), 1e-9);
        EXPECT_NEAR(center.y(), c.center.y(), 1e-9);
    }
    EXPECT_NEAR(960 - 0.4 * 1920 / 1.8, 533.333, 1e-3);
}

TEST(OverlayCompositorTest, VisibleRectStaysInsideTheFrame)
{
    const QSizeF size(200, 100);
    struct Case
    {
        const char *name;
        double scale;
        QPointF center;
        QRectF visible;
    };
    const Case cases[] = {
        {"unzoomed", 1.0, QPointF(10, 10), QRectF(0, 0, 200, 100)},
        {"barely zoomed draws unzoomed", 1.0005, QPointF(10, 10), QRectF(0, 0, 200, 100)},
        {"below one counts as one", 0.5, QPointF(10, 10), QRectF(0, 0, 200, 100)},
        {"top-left corner pushed in", 2.0, QPointF(0, 0), QRectF(0, 0, 100, 50)},
        {"bottom-right corner pushed in", 2.0, QPointF(200, 100), QRectF(100, 50, 100, 50)},
        {"middle", 2.0, QPointF(100, 50), QRectF(50, 25, 100, 50)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlayCompositor::visibleRect(size, c.scale, c.center), c.visible);
    }
}

TEST(OverlayCompositorTest, PillOpacityAndPlace)
{
    struct Case
    {
        double elapsed;
        double opacity;
    };
    for (const Case &c : {Case{0, 1}, Case{0.999, 1}, Case{1.15, 0.5}, Case{1.3, 0}, Case{5, 0}}) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_NEAR(OverlayCompositor::pillOpacity(c.elapsed), c.opacity, 1e-9);
    }
    // On a 2x display the pill's bottom edge sits 56 pixels above the frame's bottom, centred across.
    const QPoint at = OverlayCompositor::pillPlace(QSize(400, 300), QSize(101, 40), 2.0);
    EXPECT_EQ(at.y() + 40, 300 - 56);
    EXPECT_EQ(at.x(), 150); // 149.5 rounds away from zero
}

TEST(BilinearCropTest, SamplesBetweenPixels)
{
    const QImage source = ramp(20, 4);
    struct Case
    {
        const char *name;
        double left;
        int first; // blue of the first target pixel
    };
    // Target pixel i samples the source at left + i: a crop moved by a quarter pixel moves the picture by
    // a quarter of the ramp's step (10), never by a whole pixel.
    for (const Case &c : {Case{"whole", 2.0, 20}, Case{"quarter", 2.25, 23}, Case{"half", 2.5, 25}}) {
        SCOPED_TRACE(c.name);
        QImage target(10, 4, QImage::Format_RGB32);
        BilinearCrop::draw(source, QRectF(c.left, 0, 10, 4), target);
        EXPECT_NEAR(qBlue(target.pixel(0, 1)), c.first, 1);
        EXPECT_NEAR(qBlue(target.pixel(5, 1)), c.first + 50, 1);
        EXPECT_EQ(qAlpha(target.pixel(3, 1)), 255);
    }
    // Scaled up twice: neighbours of one source pixel straddle it.
    QImage target(20, 8, QImage::Format_RGB32);
    BilinearCrop::draw(source, QRectF(0, 0, 10, 4), target);
    EXPECT_NEAR(qBlue(target.pixel(4, 0)), 17, 1); // source x 1.75
    EXPECT_NEAR(qBlue(target.pixel(5, 0)), 22, 1); // source x 2.25
    EXPECT_NEAR(qGreen(target.pixel(0, 5)), 22, 1);
}

// Bilinear sampling written out plainly in reals: target pixel i samples the source at
// start + (i + 0.5) * step - 0.5, clamped to the source, from its four neighbours.
QRgb exactSample(const QImage &source, const QRectF &rect, QSize target, int x, int y)
{
    const auto at = [](double start, double extent, int count, int i, int limit) {
        return std::clamp(start + (i + 0.5) * extent / count - 0.5, 0.0, double(limit - 1));
    };
    const double sx = at(rect.x(), rect.width(), target.width(), x, source.width());
    const double sy = at(rect.y(), rect.height(), target.height(), y, source.height());
    const int x0 = int(sx);
    const int y0 = int(sy);
    const int x1 = std::min(x0 + 1, source.width() - 1);
    const int y1 = std::min(y0 + 1, source.height() - 1);
    const double fx = sx - x0;
    const double fy = sy - y0;
    const auto channel = [&](int (*part)(QRgb)) {
        const double top = part(source.pixel(x0, y0)) * (1 - fx) + part(source.pixel(x1, y0)) * fx;
        const double bottom = part(source.pixel(x0, y1)) * (1 - fx) + part(source.pixel(x1, y1)) * fx;
        return int(std::lround(top * (1 - fy) + bottom * fy));
    };
    return qRgb(channel(qRed), channel(qGreen), channel(qBlue));
}

TEST(BilinearCropTest, MatchesExactSamplingInEveryChannel)
{
    // Every channel differs from its neighbours in both directions, so a swapped channel, a neighbour
    // taken from the wrong side or a wrong weight shows.
    QImage source(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 29) % 256, (x * y * 13) % 256));
    // A source one pixel wide has no second neighbour to read.
    const QImage column = source.copy(4, 0, 1, 23);
    struct Case
    {
        const char *name;
        const QImage &source;
        QRectF rect;
        QSize target;
    };
    for (const Case &c : {
             Case{"zoomed between pixels", source, QRectF(3.3, 2.7, 37 / 1.8, 23 / 1.8), QSize(37, 23)},
             Case{"zoomed at the far corner", source,
                  QRectF(37 - 37 / 1.8, 23 - 23 / 1.8, 37 / 1.8, 23 / 1.8), QSize(37, 23)},
             Case{"shrunk", source, QRectF(0.5, 0.25, 36, 22), QSize(13, 7)},
             Case{"one column", source, QRectF(10.4, 0, 1, 23), QSize(6, 9)},
             Case{"one row", source, QRectF(0, 5.6, 37, 1), QSize(9, 6)},
             Case{"a source one pixel wide", column, QRectF(0, 1.5, 1, 20), QSize(5, 40)},
         }) {
        SCOPED_TRACE(c.name);
        QImage target(c.target, QImage::Format_RGB32);
        target.fill(Qt::black);
        BilinearCrop::draw(c.source, c.rect, target);
        int worst = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QRgb got = target.pixel(x, y);
                const QRgb want = exactSample(c.source, c.rect, c.target, x, y);
                ASSERT_EQ(qAlpha(got), 255);
                worst = std::max({worst, std::abs(qRed(got) - qRed(want)),
                                  std::abs(qGreen(got) - qGreen(want)), std::abs(qBlue(got) - qBlue(want))});
            }
        // Weights in 1/256 and two truncating passes: at most two levels off.
        EXPECT_LE(worst, 2);
    }
}

// The crop's fixed-point sums written out one pixel at a time: each sample's first neighbour and the
// second's weight in 1/256, rows blended across, then the two rows down, each step truncated.
struct FixedTap
{
    int index;
    uint32_t weight;
};

FixedTap fixedTap(double start, double extent, int count, int i, int limit)
{
    const double at = std::clamp(start + (i + 0.5) * (extent / count) - 0.5, 0.0, double(limit - 1));
    int base = int(std::floor(at));
    auto weight = uint32_t(std::lround((at - base) * 256));
    if (weight == 256) {
        ++base;
        weight = 0;
    }
    if (base >= limit - 1)
        return {std::max(0, limit - 2), limit > 1 ? 256u : 0u};
    return {base, weight};
}

uint32_t fixedMix(uint32_t a, uint32_t b, uint32_t weight)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t channel =
            (((a >> shift) & 0xff) * (256 - weight) + ((b >> shift) & 0xff) * weight) >> 8;
        out |= channel << shift;
    }
    return out;
}

QImage fixedCrop(const QImage &source, const QRectF &rect, QSize size)
{
    QImage target(size, QImage::Format_RGB32);
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const uint32_t *>(source.constScanLine(y))[x];
    };
    const auto across = [&](int y, FixedTap column) {
        return fixedMix(pixel(column.index, y), pixel(std::min(column.index + 1, source.width() - 1), y),
                        column.weight);
    };
    for (int y = 0; y < size.height(); ++y) {
        const FixedTap row = fixedTap(rect.y(), rect.height(), size.height(), y, source.height());
        const int below = std::min(row.index + 1, source.height() - 1);
        auto *to = reinterpret_cast<uint32_t *>(target.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const FixedTap column = fixedTap(rect.x(), rect.width(), size.width(), x, source.width());
            const uint32_t top = across(row.index, column);
            to[x] = fixedMix(top, row.weight ? across(below, column) : top, row.weight) | 0xff000000u;
        }
    }
    return target;
}

TEST(BilinearCropTest, FastPathsGiveTheFixedPointSumsByteForByte)
{
    // Noise in every byte, alpha included, so a lane carried into its neighbour or a weight applied to
    // the wrong column shows in some pixel.
    std::mt19937 random(47);
    const auto noise = [&](int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = uint32_t(random());
        }
        return image;
    };
    const QImage screen = noise(1920, 1080);
    const QImage small = noise(301, 97);
    const auto real = [&](double low, double high) {
        return std::uniform_real_distribution<>(low, high)(random);
    };
    struct Case
    {
        const QImage &source;
        QRectF rect;
        QSize target;
    };
    std::vector<Case> cases{
        {screen, QRectF(412.3, 180.7, 1920 / 1.6, 1080 / 1.6), QSize(1920, 1080)}, // a zoom while recording
        {screen, QRectF(0, 0, 1920, 1080), QSize(1920, 1080)},                     // none
        {screen, QRectF(1920 - 960.25, 1080 - 540.5, 960.25, 540.5), QSize(1920, 1080)}, // at the far corner
        {small, QRectF(0.5, 0.5, 300, 96), QSize(150, 48)},                              // shrunk
    };
    // Zoomed in (the blocks read at once) and out (column by column), at any fraction of a pixel, into
    // widths that leave a tail of fewer than eight columns.
    for (int i = 0; i < 160; ++i) {
        const double zoom = i % 4 == 0 ? real(0.3, 1.0) : real(1.0, 4.0);
        const QSize target(int(real(1, 330)), int(real(1, 40)));
        const double width = std::min(301.0, target.width() / zoom);
        const double height = std::min(97.0, target.height() / zoom);
        cases.push_back({small, QRectF(real(0, 301 - width), real(0, 97 - height), width, height), target});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x" << c.rect.height()
                     << " to " << c.target.width() << "x" << c.target.height());
        QImage target(c.target, QImage::Format_RGB32);
        BilinearCrop::draw(c.source, c.rect, target);
        const QImage want = fixedCrop(c.source, c.rect, c.target);
        for (int y = 0; y < want.height(); ++y)
            ASSERT_EQ(
                std::memcmp(target.constScanLine(y), want.constScanLine(y), std::size_t(want.width()) * 4), 0)
                << "row " << y;
    }
}

class CompositorFixture : public ::testing::Test
{
protected:
    QImage render(double now) { return compositor.render(screen, now, QSize(40, 20)); }

    QImage screen = ramp(40, 20);
    OverlayCompositor compositor{QSize(40, 20), 1.0, QPointF(100, 50)};
};

TEST_F(CompositorFixture, UnzoomedFrameIsTheScreen)
{
    const QImage frame = render(1.0);
    ASSERT_EQ(frame.size(), QSize(40, 20));
    for (const QPoint p : {QPoint(0, 0), QPoint(39, 19), QPoint(17, 3)})
        EXPECT_EQ(frame.pixel(p), screen.pixel(p));
    EXPECT_EQ(frame.constBits(), screen.constBits()) << "nothing drawn over it: not copied";

    // A pill over it (at a scale that puts it inside this small frame): drawn on a frame of its own, the
    // screen left as it was.
    QImage pill(10, 4, QImage::Format_ARGB32_Premultiplied);
    pill.fill(Qt::red);
    const QImage before = screen.copy();
    OverlayCompositor small(QSize(40, 20), 0.25, QPointF());
    small.setPill(pill, 1.0);
    const QImage withPill = small.render(screen, 1.1, QSize(40, 20));
    EXPECT_EQ(withPill.pixel(15, 12), qRgb(255, 0, 0));
    EXPECT_EQ(screen, before);
}

TEST_F(CompositorFixture, ClickZoomsTowardItAndSettlesBack)
{
    compositor.setAutoZoom(true);
    render(10.0); // the first render has dt 0 and does not move the spring
    EXPECT_EQ(compositor.zoom().scale, 1.0);
    compositor.setActivity(QPointF(5, 5), 10.0);
    double t = 10.0;
    for (; t < 11.0; t += 1.0 / 30)
        render(t);
    EXPECT_GT(compositor.zoom().scale, 1.7);
    const QImage zoomed = render(t);
    // The top-left corner is magnified: neighbouring output columns differ by less than a source column.
    EXPECT_LT(qBlue(zoomed.pixel(1, 1)) - qBlue(zoomed.pixel(0, 1)), 8);
    EXPECT_LT(qBlue(zoomed.pixel(39, 1)), 10 * 39 / 1.7);
    for (; t < 14.0; t += 1.0 / 30)
        render(t);
    EXPECT_NEAR(compositor.zoom().scale, 1.0, 0.01);
}

TEST_F(CompositorFixture, LongGapIsSteppedAsATenthOfASecond)
{
    compositor.setAutoZoom(true);
    compositor.setActivity(QPointF(5, 5), 10.0);
    render(10.0);
    render(10.25);
    ZoomSpring expected;
    expected.center = QPointF(20, 10);
    expected.step(1.8, QPointF(5, 5), 0.1);
    EXPECT_DOUBLE_EQ(compositor.zoom().scale, expected.scale);
}

TEST_F(CompositorFixture, ActivityOutsideTheAutoZoomIsIgnored)
{
    compositor.setActivity(QPointF(5, 5), 10.0);
    render(10.0);
    render(10.1);
    EXPECT_EQ(compositor.zoom().scale, 1.0);
}

TEST_F(CompositorFixture, PillIsDrawnAtTheBottomAndFades)
{
    QImage pill(10, 4, QImage::Format_ARGB32_Premultiplied);
    pill.fill(Qt::red);
    // A 20-pixel-tall frame at scale 0.25: the pill's bottom edge 7 pixels above the frame's bottom.
    OverlayCompositor small(QSize(40, 20), 0.25, QPointF());
    small.setPill(pill, 5.0);
    const QImage shown = small.render(screen, 5.5, QSize(40, 20));
    EXPECT_EQ(shown.pixel(15, 12), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(15, 13), screen.pixel(15, 13));
    EXPECT_EQ(shown.pixel(14, 10), screen.pixel(14, 10));
    const QImage half = small.render(screen, 6.15, QSize(40, 20));
    EXPECT_NEAR(qRed(half.pixel(20, 10)), (255 + qRed(screen.pixel(20, 10))) / 2, 2);
    EXPECT_EQ(small.render(screen, 6.3, QSize(40, 20)).pixel(20, 10), screen.pixel(20, 10));
    small.setPill(pill, 7.0);
    small.clearPill();
    EXPECT_EQ(small.render(screen, 7.1, QSize(40, 20)).pixel(20, 10), screen.pixel(20, 10));
}

TEST_F(CompositorFixture, BubbleShowsTheMirroredCameraInACircle)
{
    // Left half red, right half blue: mirrored, the bubble shows blue on its left.
    QImage camera(32, 16, QImage::Format_RGB32);
    camera.fill(Qt::red);
    QPainter(&camera).fillRect(16, 0, 16, 16, Qt::blue);
    compositor.setCamera(camera);
    compositor.setBubble(QRectF(10, 2, 16, 16));
    const QImage frame = render(1.0);
    EXPECT_EQ(frame.pixel(14, 10), qRgb(0, 0, 255));
    EXPECT_EQ(frame.pixel(22, 10), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(10, 2), screen.pixel(10, 2)); // outside the circle
    EXPECT_EQ(frame.pixel(30, 10), screen.pixel(30, 10));

    // A new camera picture and a new size each replace the circle drawn before.
    QImage green(32, 16, QImage::Format_RGB32);
    green.fill(Qt::green);
    compositor.setCamera(green);
    EXPECT_EQ(render(1.05).pixel(22, 10), qRgb(0, 255, 0));
    compositor.setBubble(QRectF(10, 2, 8, 8));
    EXPECT_EQ(render(1.06).pixel(22, 10), screen.pixel(22, 10));
    EXPECT_EQ(render(1.07).pixel(14, 6), qRgb(0, 255, 0));

    compositor.setBubble(std::nullopt);
    EXPECT_EQ(render(1.1).pixel(14, 10), screen.pixel(14, 10));
    compositor.setBubble(QRectF(10, 2, 4, 4)); // too small to draw
    EXPECT_EQ(render(1.2).pixel(12, 4), screen.pixel(12, 4));
    compositor.setBubble(QRectF(10, 2, 16, 16));
    compositor.setCamera(QImage()); // no camera: no bubble
    EXPECT_EQ(render(1.3).pixel(14, 10), screen.pixel(14, 10));
}

TEST_F(CompositorFixture, BuffersComeFromASmallPool)
{
    // Something drawn over the screen, so each frame needs a buffer.
    QImage pill(10, 4, QImage::Format_ARGB32_Premultiplied);
    pill.fill(Qt::red);
    compositor.setPill(pill, 1.0);
    std::vector<QImage> held;
    for (int i = 0; i < OverlayCompositor::poolSize; ++i) {
        held.push_back(render(1.0 + i * 0.01));
        ASSERT_FALSE(held.back().isNull());
    }
    // Every buffer still held downstream: the frame is skipped rather than a buffer allocated.
    EXPECT_TRUE(render(1.05).isNull());
    const uchar *reused = held.front().constBits();
    held.erase(held.begin());
    EXPECT_EQ(render(1.06).constBits(), reused);
}

// The writer takes frames in bands, converted while warm: each band must be the rows of the frame render
// makes. Two compositors are fed alike, one rendering whole frames, one in bands.
TEST(OverlayCompositorBandsTest, BandsMakeTheFrameRenderMakes)
{
    const QSize size(48, 41); // three bands and an odd last one
    const QImage screen = ramp(size.width(), size.height());
    QImage pill(10, 4, QImage::Format_ARGB32_Premultiplied);
    pill.fill(QColor(200, 30, 30));
    QImage camera(32, 16, QImage::Format_RGB32);
    camera.fill(Qt::red);
    QPainter(&camera).fillRect(16, 0, 16, 16, Qt::blue);
    const struct
    {
        const char *name;
        bool zoom;
        bool withPill;
        std::optional<QRectF> bubble;
    } cases[] = {
        {"unzoomed, nothing over it", false, false, std::nullopt},
        {"unzoomed with a pill", false, true, std::nullopt},
        {"zoomed with a pill and a bubble across bands", true, true, QRectF(6.3, 9.7, 14.4, 14.4)},
        {"a bubble's top half a pixel above a band", false, false, QRectF(20.5, 15.5, 12, 12)},
        {"a bubble's top half a pixel below a band's top", true, false, QRectF(3.5, 16.5, 10, 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OverlayCompositor whole(size, 0.25, QPointF()), banded(size, 0.25, QPointF());
        for (OverlayCompositor *compositor : {&whole, &banded}) {
            compositor->setAutoZoom(c.zoom);
            compositor->setActivity(QPointF(30, 30), 1.0);
            compositor->setCamera(c.bubble ? camera : QImage());
            compositor->setBubble(c.bubble);
            if (c.withPill)
                compositor->setPill(pill, 1.0);
        }
        for (double t = 1.0; t < 1.5; t += 0.1) {
            const QImage expected = whole.render(screen, t, size).copy();
            QImage assembled(size, QImage::Format_RGB32);
            assembled.fill(Qt::black);
            int next = 0;
            const uchar *firstBand = nullptr;
            ASSERT_TRUE(banded.renderRows(screen, t, size, [&](int firstRow, const QImage &rows) {
                EXPECT_EQ(firstRow, next) << "bands come in order, each row once";
                EXPECT_EQ(firstRow % 2, 0);
                EXPECT_EQ(rows.width(), size.width());
                if (!firstBand)
                    firstBand = rows.constBits();
                for (int y = 0; y < rows.height(); ++y)
                    std::memcpy(assembled.scanLine(firstRow + y), rows.constScanLine(y),
                                std::size_t(4 * size.width()));
                next = firstRow + rows.height();
            }));
            EXPECT_EQ(next, size.height());
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    ASSERT_EQ(assembled.pixel(x, y) & 0xffffff, expected.pixel(x, y) & 0xffffff)
                        << "at " << x << "," << y << " t " << t;
            if (!c.zoom && !c.bubble) {
                EXPECT_EQ(firstBand, screen.constBits()) << "rows with nothing over them are not copied";
            }
        }
        if (c.zoom) {
            EXPECT_GT(banded.zoom().scale, 1.2);
        }
    }
}

TEST_F(CompositorFixture, PointerOutsideTheAreaHasNoPixel)
{
    EXPECT_EQ(compositor.cursorPixel(QPointF(110, 60)), QPointF(10, 10));
    EXPECT_FALSE(compositor.cursorPixel(QPointF(99, 60)));
    EXPECT_FALSE(compositor.cursorPixel(QPointF(141, 60)));
    EXPECT_EQ(compositor.cursorPixel(QPointF(140, 70)), QPointF(40, 20));
}

} // namespace
} // namespace quillo
