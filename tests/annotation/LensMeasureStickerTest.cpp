// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderFixture.h"

#include "annotation/EdgeFinder.h"

#include <gtest/gtest.h>

using namespace quillo;
using namespace quillo::test;

namespace {

int greys(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) % 255 != 0 ? 1 : 0;
    return count;
}

} // namespace

TEST(LensTest, zoomBelowOneMagnifiesOnceAndThreeIsCrisp)
{
    struct Case
    {
        const char *name;
        double zoom;
        bool smoothed;
    };
    const Case cases[] = {
        {"zoom 0.5 shows the pixels as they are", 0.5, false},
        {"zoom 2.5 is smoothed", 2.5, true},
        {"zoom 3 keeps pixels crisp", 3, false},
        {"zoom 4 keeps pixels crisp", 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture fixture(checkerboard(100, 100), 1, flat);
        Annotation lens = annotation(Tool::magnify, {20, 20}, {80, 80});
        lens.zoom = c.zoom;
        fixture.add(lens);
        const QImage picture = fixture.render();
        const QRect middle(40, 40, 20, 20);
        EXPECT_EQ(greys(picture, middle) > 0, c.smoothed);
        if (c.zoom < 1) {
            EXPECT_EQ(picture.copy(middle), checkerboard(100, 100).copy(middle));
        }
    }
}

TEST(LensTest, aDetachedSourceGetsAnOutlineAndACallout)
{
    // Lens (20, 20)-(80, 80) at zoom 2: a 30 pt source.
    struct Case
    {
        const char *name;
        std::optional<QPointF> control;
        bool sourceOutline; // the source circle's right edge
        QPointF outlineProbe;
        bool line; // midway between the shapes
    };
    const Case cases[] = {
        {"source 100 pt away", QPointF(150, 50), true, {165, 50}, true},
        {"source back under the lens", QPointF(50.5, 50), false, {165, 50}, false},
        {"overlapping source", QPointF(75, 50), true, {90, 50}, false},
        {"no source", std::nullopt, false, {165, 50}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture fixture(filled(200, 100, Qt::white), 1, flat);
        Annotation lens = annotation(Tool::magnify, {20, 20}, {80, 80});
        lens.control = c.control;
        fixture.add(lens);
        const QImage picture = fixture.render();
        const QRect outline = QRectF(c.outlineProbe - QPointF(2, 2), QSizeF(4, 4)).toRect();
        EXPECT_EQ(anyPixel(picture, outline, isRed), c.sourceOutline);
        EXPECT_EQ(anyPixel(picture, QRect(105, 48, 4, 4), isRed), c.line);
    }
}

TEST(LensTest, redactionsShowEnlargedInTheLens)
{
    // A red highlighter lies under the lens's source; the enlarged picture shows it tinted.
    RenderFixture fixture(filled(100, 100, Qt::white), 1, flat);
    fixture.add(annotation(Tool::highlighter, {40, 45}, {60, 55}, 0xFF0000));
    Annotation lens = annotation(Tool::magnify, {0, 0}, {30, 30}, 0x0000FF);
    lens.control = QPointF(50, 50);
    lens.zoom = 3;
    fixture.add(lens);
    const QRgb inLens = fixture.render().pixel(15, 15);
    EXPECT_EQ(qRed(inLens), 255);
    EXPECT_LT(qGreen(inLens), 160);
}

TEST(LensTest, nothingUnderARedactionShowsEnlarged)
{
    // Two captures that differ only under a pixelate box, invisibly to its mosaic, and a smoothing lens
    // over the box's corner: a covered pixel blended into its neighbours would make them differ.
    const auto capture = [](int phase) {
        QImage image = filled(120, 100, Qt::white);
        for (int y = 20; y < 50; ++y)
            for (int x = 20; x < 60; ++x)
                image.setPixel(x, y, (x + y + phase) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        return image;
    };
    Annotation box = annotation(Tool::pixelate, {20, 20}, {60, 50});
    Annotation lens = annotation(Tool::magnify, {70, 0}, {118, 48}, 0x0000FF);
    lens.control = QPointF(60, 50);
    lens.zoom = 2;
    QList<QImage> pictures;
    for (const int phase : {0, 1}) {
        RenderFixture fixture(capture(phase), 1, flat);
        fixture.add(box);
        fixture.add(lens);
        pictures.append(fixture.render());
    }
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST(MeasureTest, labelColoursAndPlaces)
{
    struct Case
    {
        const char *name;
        quint32 color;
        QPointF start;
        QPointF end;
        QRgb capsule;
        QRgb text;
        bool aboveTheLine;
    };
    const Case cases[] = {
        {"long red measure carries its label",
         0xFF0000,
         {20, 100},
         {280, 100},
         qRgb(255, 0, 0),
         qRgb(255, 255, 255),
         false},
        {"short measure puts it above",
         0xFF0000,
         {140, 100},
         {170, 100},
         qRgb(255, 0, 0),
         qRgb(255, 255, 255),
         true},
        {"white measure writes near-black",
         0xFFFFFF,
         {20, 100},
         {280, 100},
         qRgb(255, 255, 255),
         qRgb(17, 18, 20),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture fixture(filled(300, 200, QColor(0, 0, 128)), 2, flat);
        const Annotation measure = annotation(Tool::measure, c.start, c.end, c.color);
        fixture.add(measure);
        const QImage picture = fixture.render();
        const QRectF label = AnnotationGeometry::measureLabel(measure, 2).rect;
        EXPECT_EQ(label.bottom() < 100, c.aboveTheLine);
        const QRect pixels(QPoint(int(label.left() * 2), int(label.top() * 2)),
                           QPoint(int(label.right() * 2) - 1, int(label.bottom() * 2) - 1));
        EXPECT_EQ(picture.pixel(pixels.left() + pixels.height() / 2, pixels.top() + 2), c.capsule);
        EXPECT_TRUE(anyPixel(picture, pixels, [&](QRgb p) { return p == c.text; }));
    }
}

TEST(MeasureTest, aHalfPointMeasureDrawsNothing)
{
    RenderFixture fixture(filled(60, 60, Qt::white), 1, flat);
    fixture.add(annotation(Tool::measure, {20, 20}, {20.5, 20}));
    EXPECT_EQ(fixture.render(), filled(60, 60, Qt::white));
}

TEST(StickerTest, anEmojiFitsItsRectangleInColour)
{
    RenderFixture fixture(filled(300, 100, Qt::white), 1, flat);
    Annotation sticker = annotation(Tool::sticker, {50, 25}, {250, 75});
    sticker.text = QStringLiteral("\U0001F600");
    fixture.add(sticker);
    const QImage picture = fixture.render();
    QRect inked;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                inked |= QRect(x, y, 1, 1);
    // Sized by the height: as high as the rectangle at most, far narrower than it, centred.
    EXPECT_LE(inked.height(), 52);
    EXPECT_GE(inked.height(), 35);
    EXPECT_LT(inked.width(), 80);
    EXPECT_NEAR(inked.center().x(), 150, 3);
    EXPECT_TRUE(anyPixel(picture, inked, [](QRgb p) {
        return qRed(p) > 200 && qGreen(p) > 150 && qBlue(p) < 100;
    })) << "drawn with a colour emoji font";
}

TEST(StickerTest, emptyOrTinyStickersDrawNothing)
{
    Annotation empty = annotation(Tool::sticker, {10, 10}, {50, 50});
    Annotation tiny = annotation(Tool::sticker, {10, 10}, {11.5, 50});
    tiny.text = QStringLiteral("\U0001F600");
    for (const Annotation &a : {empty, tiny}) {
        RenderFixture fixture(filled(60, 60, Qt::white), 1, flat);
        fixture.add(a);
        EXPECT_EQ(fixture.render(), filled(60, 60, Qt::white));
    }
}

TEST(EdgeFinderTest, guidesReachTheBorderOfTheUniformArea)
{
    // A flat grey button (10, 10)-(40, 30) on white; column 30 of it is shifted by a total of 48 or 49.
    struct Case
    {
        const char *name;
        QRgb column30;
        double scale;
        QPointF point;
        QLineF horizontal;
        QLineF vertical;
    };
    const QRgb grey = qRgb(100, 100, 100);
    const Case cases[] = {
        {"plain button", grey, 1, {20.5, 20.5}, {10, 20.5, 40, 20.5}, {20.5, 10, 20.5, 30}},
        {"a difference of 48 is the same area",
         qRgb(116, 116, 116),
         1,
         {20.5, 20.5},
         {10, 20.5, 40, 20.5},
         {20.5, 10, 20.5, 30}},
        {"49 is not", qRgb(116, 116, 117), 1, {20.5, 20.5}, {10, 20.5, 30, 20.5}, {20.5, 10, 20.5, 30}},
        {"points on a retina capture", grey, 2, {10.2, 10.2}, {5, 10.25, 20, 10.25}, {10.25, 5, 10.25, 15}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = filled(60, 40, Qt::white);
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 40; ++x)
                image.setPixel(x, y, x == 30 ? c.column30 : grey);
        EdgeFinder finder;
        const auto edges = finder.edges(image, c.point, c.scale);
        ASSERT_TRUE(edges);
        EXPECT_EQ(edges->first, c.horizontal);
        EXPECT_EQ(edges->second, c.vertical);
    }
}

TEST(EdgeFinderTest, offTheImageThereAreNoGuides)
{
    const QImage image = filled(60, 40, Qt::white);
    EdgeFinder finder;
    for (const QPointF p : {QPointF(-0.5, 10), QPointF(10, -1), QPointF(60, 10), QPointF(10, 40)}) {
        SCOPED_TRACE(p.x() * 1000 + p.y());
        EXPECT_FALSE(finder.edges(image, p, 1));
    }
    const auto whole = finder.edges(image, {59.5, 39.5}, 1);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->first, QLineF(0, 39.5, 60, 39.5));
}
