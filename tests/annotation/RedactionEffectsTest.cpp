// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderFixture.h"

#include "annotation/AlphaMaskCache.h"
#include "annotation/EffectCache.h"
#include "annotation/RedactedPixels.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace quillo;
using namespace quillo::test;

namespace {

QImage fromRows(const QList<QList<QRgb>> &rows)
{
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[y][x]);
    return image;
}

QImage noiseImage(int width, int height)
{
    QRandomGenerator random(7);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    return image;
}

Annotation redaction(Tool tool, BlurMode mode, QPointF start, QPointF end)
{
    Annotation a = annotation(tool, start, end);
    a.blurMode = mode;
    return a;
}

} // namespace

TEST(MosaicTest, matchesTheFixtureByteForByte)
{
    const QImage image = fromRows({
        {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(90, 90, 90)},
        {qRgb(40, 60, 80), qRgb(120, 130, 140), qRgb(250, 5, 5), qRgb(5, 250, 5), qRgb(1, 2, 3)},
        {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(128, 128, 128), qRgb(77, 88, 99)},
    });
    // Cells of 2 (1 wide at the right, 1 high at the bottom), seed 1, noise 12.
    const QImage expected = fromRows({
        {0xff5b4c4a, 0xff5b4c4a, 0xff78783b, 0xff78783b, 0xff282929},
        {0xff5b4c4a, 0xff5b4c4a, 0xff78783b, 0xff78783b, 0xff282929},
        {0xff878708, 0xff878708, 0xff3c3cbb, 0xff3c3cbb, 0xff4a5560},
    });
    const std::optional<QImage> mosaic = AnnotationRenderer::pixelate(image, 2, 1, 12);
    ASSERT_TRUE(mosaic);
    EXPECT_EQ(mosaic->convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32));
}

TEST(MosaicTest, blocksSeedsAndEdges)
{
    const QImage image = noiseImage(23, 17);
    const auto mosaic = [&](int block, quint64 seed) {
        return *AnnotationRenderer::pixelate(image, block, seed, 12);
    };
    EXPECT_EQ(mosaic(1, 5), mosaic(2, 5)) << "a block under 2 gives 2 px cells";
    EXPECT_EQ(mosaic(0, 5), mosaic(2, 5));
    EXPECT_EQ(mosaic(10, 5), mosaic(10, 5)) << "deterministic";
    EXPECT_NE(mosaic(10, 5), mosaic(10, 6)) << "another seed, another noise";
    EXPECT_EQ(mosaic(10, 0), mosaic(10, 0)) << "seed 0 starts from a fixed state";

    const QImage cells = mosaic(10, 5);
    EXPECT_EQ(cells.size(), image.size());
    // Narrow right and bottom cells are uniform and their own.
    EXPECT_EQ(cells.pixel(20, 0), cells.pixel(22, 9));
    EXPECT_NE(cells.pixel(20, 0), cells.pixel(19, 0));
    EXPECT_EQ(cells.pixel(0, 10), cells.pixel(9, 16));
    EXPECT_NE(cells.pixel(0, 10), cells.pixel(0, 9));
    for (int y = 0; y < cells.height(); ++y)
        for (int x = 0; x < cells.width(); ++x)
            ASSERT_EQ(qAlpha(cells.pixel(x, y)), 255);
}

TEST(RedactionTest, noCoveredPixelKeepsItsValue)
{
    struct Case
    {
        const char *name;
        Tool tool;
        BlurMode mode;
        double scale;
        QRectF rect;
    };
    const Case cases[] = {
        {"pixelate", Tool::pixelate, BlurMode::smooth, 1, {10, 12, 50, 30}},
        {"pixelate, fractional edges", Tool::pixelate, BlurMode::smooth, 1, {10.3, 12.6, 49.5, 30.2}},
        {"pixelate on a retina capture", Tool::pixelate, BlurMode::smooth, 2, {10.3, 12.6, 49.5, 30.2}},
        {"smooth blur", Tool::blur, BlurMode::smooth, 1, {10.3, 12.6, 49.5, 30.2}},
        {"smooth blur on a retina capture", Tool::blur, BlurMode::smooth, 2, {5.25, 7.75, 30, 20}},
        {"secure blur", Tool::blur, BlurMode::secure, 1, {10.3, 12.6, 49.5, 30.2}},
        {"secure blur on a retina capture", Tool::blur, BlurMode::secure, 2, {5.25, 7.75, 30, 20}},
        {"half outside the image", Tool::pixelate, BlurMode::smooth, 1, {-20, -20, 50, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = checkerboard(int(80 * c.scale), int(60 * c.scale));
        RenderFixture fixture(source, c.scale);
        fixture.add(redaction(c.tool, c.mode, c.rect.topLeft(), c.rect.bottomRight()));
        const QImage picture = fixture.render();
        const QRectF inImage = c.rect.intersected(QRectF(0, 0, 80, 60));
        const QRect covered(
            int(std::ceil(inImage.left() * c.scale)), int(std::ceil(inImage.top() * c.scale)),
            int(std::floor(inImage.right() * c.scale)) - int(std::ceil(inImage.left() * c.scale)),
            int(std::floor(inImage.bottom() * c.scale)) - int(std::ceil(inImage.top() * c.scale)));
        int survivors = 0;
        for (int y = covered.top(); y <= covered.bottom(); ++y)
            for (int x = covered.left(); x <= covered.right(); ++x)
                survivors += picture.pixel(x, y) == source.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(survivors, 0);
        EXPECT_EQ(picture.pixel(covered.right() + 2, covered.bottom() + 2),
                  source.pixel(covered.right() + 2, covered.bottom() + 2))
            << "outside the rectangle the image stays";
    }
}

TEST(RedactionTest, nothingUnderTheRectangleShowsAtOtherExportScales)
{
    // Two captures that differ only under the rectangle, in a way the mosaic cannot see (every 20 px
    // cell holds as many black as white pixels in both): any difference between their exports is
    // something of the covered pixels showing through.
    const QRect covered(20, 20, 80, 60); // (10, 10)-(50, 40) pt at scale 2
    const auto capture = [&](int phase) {
        QImage image = filled(120, 100, Qt::white);
        for (int y = covered.top(); y <= covered.bottom(); ++y)
            for (int x = covered.left(); x <= covered.right(); ++x)
                image.setPixel(x, y, (x + y + phase) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        return image;
    };
    const Annotation secure = redaction(Tool::blur, BlurMode::secure, {10, 10}, {50, 40});
    const Annotation pixelate = redaction(Tool::pixelate, BlurMode::smooth, {10, 10}, {50, 40});
    for (const Annotation &a : {secure, pixelate}) {
        // Up to the document's own scale: above it, a smoothly enlarged image beneath spreads its
        // edge pixels outward by itself.
        for (const double exportScale : {0.75, 1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(enumLabel(a.tool).toStdString() + " at " + std::to_string(exportScale));
            RenderFixture first(capture(0), 2);
            RenderFixture second(capture(1), 2);
            first.add(a);
            second.add(a);
            EXPECT_EQ(first.renderAt(exportScale), second.renderAt(exportScale));
        }
    }
}

TEST(RedactionTest, aPatchThatCannotBeMadeStillHides)
{
    // No smooth blur can be made of a mask-only picture: the box is filled, the covered pixels never show.
    QImage mask(80, 60, QImage::Format_Alpha8);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            mask.scanLine(y)[x] = (x + y) % 2 ? 255 : 40;
    RenderFixture fixture(mask, 1);
    fixture.add(redaction(Tool::blur, BlurMode::smooth, {10, 10}, {50, 40}));
    for (const double exportScale : {1.0, 2.5}) {
        SCOPED_TRACE(exportScale);
        const QImage picture = fixture.renderAt(exportScale);
        const QRect inside = QRectF(10 * exportScale, 10 * exportScale, 40 * exportScale, 30 * exportScale)
                                 .toAlignedRect()
                                 .adjusted(1, 1, -1, -1);
        EXPECT_FALSE(anyPixel(picture, inside, [](QRgb p) { return p != RedactedPixels::failedFill; }));
    }
    EffectCache effects;
    const QImage burnt = RedactedPixels::of(mask, fixture.document().state().annotations, 1, effects);
    EXPECT_FALSE(
        anyPixel(burnt, QRect(10, 10, 40, 30), [](QRgb p) { return p != RedactedPixels::failedFill; }));
    EXPECT_EQ(qAlpha(burnt.pixel(5, 5)), 40) << "outside the box the pixels stay";
}

TEST(EffectCacheTest, cellSizesFollowTheScale)
{
    // On a retina capture: pixelate cells of 20 px, secure blur cells of 32 px.
    struct Case
    {
        Tool tool;
        BlurMode mode;
        int cell;
    };
    const QImage source = noiseImage(200, 200);
    for (const Case c :
         {Case{Tool::pixelate, BlurMode::smooth, 20}, Case{Tool::blur, BlurMode::secure, 32}}) {
        SCOPED_TRACE(c.cell);
        EffectCache cache;
        const auto patch = cache.patch(redaction(c.tool, c.mode, {0, 0}, {100, 100}), source, 2);
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->pixels, QRect(0, 0, 200, 200));
        EXPECT_EQ(patch->image.pixel(0, 0), patch->image.pixel(c.cell - 1, c.cell - 1));
        EXPECT_NE(patch->image.pixel(0, 0), patch->image.pixel(c.cell, 0));
        EXPECT_NE(patch->image.pixel(0, 0), patch->image.pixel(0, c.cell));
    }
}

TEST(EffectCacheTest, patchesCoverOnlyTheImage)
{
    const QImage source = noiseImage(100, 80);
    EffectCache cache;
    const auto half = cache.patch(annotation(Tool::pixelate, {-40, 50}, {40, 120}), source, 1);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->pixels, QRect(0, 50, 40, 30));
    EXPECT_EQ(half->image.size(), QSize(40, 30));
    EXPECT_FALSE(cache.patch(annotation(Tool::pixelate, {120, 10}, {160, 40}), source, 1));
    EXPECT_FALSE(cache.patch(annotation(Tool::blur, {10, 10}, {10.5, 40}), source, 1)) << "under 1 pt wide";
}

TEST(EffectCacheTest, unchangedAnnotationsAreServedMovedOnesRecomputed)
{
    const QImage source = noiseImage(100, 80);
    EffectCache cache;
    Annotation a = annotation(Tool::pixelate, {10, 10}, {50, 40});
    cache.patch(a, source, 1);
    cache.patch(a, source, 1);
    EXPECT_EQ(cache.computed(), 1);

    struct Case
    {
        const char *name;
        std::function<void(Annotation &)> change;
    };
    const Case cases[] = {
        {"moved by one point", [](Annotation &x) { x.offset(1, 0); }},
        {"re-seeded", [](Annotation &x) { x.seed += 1; }},
        {"re-styled", [](Annotation &x) { x.tool = Tool::blur; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Annotation changed = a;
        c.change(changed);
        const int before = cache.computed();
        cache.patch(changed, source, 1);
        EXPECT_EQ(cache.computed(), before + 1);
    }
    const int before = cache.computed();
    cache.patch(a, source.copy(), 1); // equal pixels, another image object
    EXPECT_EQ(cache.computed(), before + 1);
}

TEST(EffectCacheTest, staysWithinItsCostLimit)
{
    const QImage source = noiseImage(200, 200); // a full patch costs 160,000 bytes
    EffectCache cache(400'000);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(cache.patch(annotation(Tool::pixelate, {0, 0}, {200, 200}), source, 1));
    EXPECT_LE(cache.totalCost(), 400'000);
    EXPECT_GT(cache.totalCost(), 0);
}

TEST(AlphaMaskCacheTest, masksOnlyImagesWithTransparency)
{
    EXPECT_FALSE(AlphaMaskCache::makeMask(filled(20, 20, Qt::white))) << "opaque";
    EXPECT_FALSE(AlphaMaskCache::makeMask(filled(20, 20, Qt::white).convertToFormat(QImage::Format_RGB32)));
    QImage window = filled(20, 20, Qt::white);
    window.setPixel(0, 0, qRgba(0, 0, 0, 0));
    window.setPixel(1, 0, qPremultiply(qRgba(255, 255, 255, 128)));
    const std::optional<QImage> mask = AlphaMaskCache::makeMask(window);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->format(), QImage::Format_Alpha8);
    EXPECT_EQ(mask->constScanLine(0)[0], 0);
    EXPECT_EQ(mask->constScanLine(0)[1], 128);
    EXPECT_EQ(mask->constScanLine(0)[2], 255);
}

TEST(AlphaMaskCacheTest, holdsAtMostSixImages)
{
    AlphaMaskCache cache;
    QList<QImage> images;
    for (int i = 0; i < 7; ++i)
        images.append(filled(4, 4, Qt::transparent));
    for (int i = 0; i < 6; ++i)
        cache.mask(images[i]);
    EXPECT_EQ(cache.size(), 6);
    cache.mask(images[0]);
    EXPECT_EQ(cache.size(), 6) << "a known image is served";
    cache.mask(images[6]);
    EXPECT_EQ(cache.size(), 1) << "emptied before the seventh";
}

TEST(SpotlightTest, dimsOnlyWhereTheScreenshotIsOpaque)
{
    // A window capture with a transparent band along its left side.
    QImage window = filled(100, 60, Qt::white);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 10; ++x)
            window.setPixel(x, y, qRgba(0, 0, 0, 0));
    RenderFixture fixture(window, 1);
    fixture.add(annotation(Tool::spotlight, {40, 20}, {80, 50}));
    const QImage picture = fixture.render();
    EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 0) << "transparent corner stays clear";
    EXPECT_NEAR(qGray(picture.pixel(20, 5)), 115, 1) << "opaque outside is dimmed";
    EXPECT_EQ(picture.pixel(60, 35), qRgb(255, 255, 255)) << "inside the spotlight is clear";

    RenderFixture opaque(filled(100, 60, Qt::white), 1);
    opaque.add(annotation(Tool::spotlight, {40, 20}, {80, 50}));
    EXPECT_NEAR(qGray(opaque.render().pixel(5, 5)), 115, 1) << "an opaque shot dims everywhere";
}
