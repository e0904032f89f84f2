// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderFixture.h"

#include "annotation/StrokeMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillo;
using namespace quillo::test;

namespace {

bool isWhite(QRgb p)
{
    return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
}

QRgb at(const QImage &image, QPointF p)
{
    return image.pixel(int(std::floor(p.x())), int(std::floor(p.y())));
}

} // namespace

TEST(AnnotationRendererTest, arrowHeadsFollowTheirStyle)
{
    // Arrow from (40, 100) to (160, 100), stroke M: head length 19.6, half-width 10.4, tip at x 160.
    struct Case
    {
        const char *name;
        ArrowStyle style;
        bool inverse;
        QPointF probe;
        bool inked;
    };
    const Case cases[] = {
        {"standard head beside the tip", ArrowStyle::standard, false, {150, 104}, true},
        {"standard tail is only the shaft", ArrowStyle::standard, false, {50, 104}, false},
        {"double-headed tail carries a head", ArrowStyle::doubleHeaded, false, {50, 104}, true},
        {"inverse puts the head at the start", ArrowStyle::standard, true, {50, 104}, true},
        {"inverse leaves the end bare", ArrowStyle::standard, true, {150, 104}, false},
        {"tapered body is thin at the tail", ArrowStyle::tapered, false, {45, 102.5}, false},
        {"tapered body widens towards the head", ArrowStyle::tapered, false, {135, 102.5}, true},
        // The default handle lies 30 pt below the middle: the curve passes 15 pt below it.
        {"curved shaft bends to the handle", ArrowStyle::curved, false, {100, 115}, true},
        {"standard shaft stays straight", ArrowStyle::standard, false, {100, 115}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationGeometry::Settings settings = flat;
        settings.arrowInverse = c.inverse;
        RenderFixture fixture(filled(200, 200, Qt::white), 1, settings);
        Annotation arrow = annotation(Tool::arrow, {40, 100}, {160, 100});
        arrow.arrowStyle = c.style;
        fixture.add(arrow);
        EXPECT_EQ(isRed(at(fixture.render(), c.probe)), c.inked);
    }
}

TEST(AnnotationRendererTest, anArrowOfHalfAPointDrawsNothing)
{
    RenderFixture fixture(filled(40, 40, Qt::white), 1, flat);
    fixture.add(annotation(Tool::arrow, {20, 20}, {20.4, 20}));
    EXPECT_EQ(fixture.render(), filled(40, 40, Qt::white));
}

TEST(AnnotationRendererTest, pencilStrokesDotsLinesAndSmoothedCurves)
{
    // Points (10, 50), (50, 10), (90, 50): straight segments pass (30, 30); the smoothed curve passes
    // (27.5, 27.5) instead, 3.5 pt inside the corner.
    struct Case
    {
        const char *name;
        QList<QPointF> points;
        bool smooth;
        QPointF probe;
        bool inked;
    };
    const QList<QPointF> corner{{10, 50}, {50, 10}, {90, 50}};
    const Case cases[] = {
        {"one point is a round dot", {{50, 50}}, true, {50.5, 50.5}, true},
        {"the dot is the stroke's width", {{50, 50}}, true, {50, 53}, false},
        {"two points are a segment", {{10, 80}, {90, 80}}, true, {50, 80}, true},
        {"unsmoothed corner is straight", corner, false, {30, 30}, true},
        {"smoothed corner leaves the straight line", corner, true, {30.5, 30.5}, false},
        {"smoothed corner follows the curve", corner, true, {27.5, 27.5}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationGeometry::Settings settings = flat;
        settings.smoothPencil = c.smooth;
        RenderFixture fixture(filled(100, 100, Qt::white), 1, settings);
        Annotation pencil = annotation(Tool::pencil, {0, 0}, {0, 0}, 0xFF0000, StrokeSize::s);
        pencil.points = c.points;
        fixture.add(pencil);
        EXPECT_EQ(isRed(at(fixture.render(), c.probe)), c.inked);
    }
}

TEST(AnnotationRendererTest, aFlatHighlighterIsFourteenPointsHigh)
{
    RenderFixture fixture(filled(100, 100, Qt::white), 1, flat);
    fixture.add(annotation(Tool::highlighter, {10, 50}, {90, 50}, 0x0000FF));
    const QImage picture = fixture.render();
    struct Case
    {
        double y;
        bool tinted;
    };
    for (const Case c : {Case{43.5, true}, Case{56.5, true}, Case{42.5, false}, Case{57.5, false}}) {
        SCOPED_TRACE(c.y);
        // Multiplied over white at 45 %: red and green drop to 140, blue stays.
        const QRgb p = at(picture, {50, c.y});
        EXPECT_EQ(qRed(p) < 150 && qBlue(p) == 255, c.tinted);
        EXPECT_EQ(isWhite(p), !c.tinted);
    }
}

TEST(AnnotationRendererTest, countersShowTheirPositionAmongCounters)
{
    // A badge drawn as the second counter looks different from the same badge as the first; once the
    // first is gone it looks exactly like a first counter at the same place.
    const Annotation first = annotation(Tool::counter, {30, 30}, {30, 30});
    const Annotation second = annotation(Tool::counter, {90, 30}, {90, 30});
    const QRect badge(70, 10, 40, 40);

    RenderFixture both(filled(120, 60, Qt::white), 1, flat);
    both.add(first);
    both.add(annotation(Tool::rect, {5, 5}, {8, 8})); // not a counter: not counted
    both.add(second);
    RenderFixture alone(filled(120, 60, Qt::white), 1, flat);
    alone.add(second);
    RenderFixture draft(filled(120, 60, Qt::white), 1, flat);

    const QImage asSecond = both.render().copy(badge);
    const QImage asFirst = alone.render().copy(badge);
    EXPECT_NE(asSecond, asFirst);
    EXPECT_EQ(draft.render(second).copy(badge), asFirst); // not yet in the document: 1
}

TEST(AnnotationRendererTest, aWhiteBadgeHasDarkDigits)
{
    struct Case
    {
        quint32 color;
        QRgb expectedDigit;
    };
    for (const Case c : {Case{0xFFFFFF, qRgb(17, 17, 17)}, Case{0xFF0000, qRgb(255, 255, 255)}}) {
        SCOPED_TRACE(c.color);
        RenderFixture fixture(filled(60, 60, Qt::black), 1, flat);
        fixture.add(annotation(Tool::counter, {30, 30}, {30, 30}, c.color));
        const QImage picture = fixture.render();
        EXPECT_TRUE(anyPixel(picture, QRect(20, 20, 20, 20), [&](QRgb p) { return p == c.expectedDigit; }));
    }
}

TEST(AnnotationRendererTest, textPlatesByPreset)
{
    // Probed inside the box, left of the glyphs (the text starts 6 pt in), on a black image.
    struct Case
    {
        TextPreset preset;
        quint32 color;
        QRgb plate;
    };
    const Case cases[] = {
        {TextPreset::plain, 0xFF0000, qRgb(0, 0, 0)},
        {TextPreset::outlined, 0xFF0000, qRgb(0, 0, 0)},
        {TextPreset::shadowed, 0xFF0000, qRgb(0, 0, 0)},
        {TextPreset::bold, 0xFF0000, qRgb(217, 217, 217)},
        {TextPreset::mono, 0xFF0000, qRgb(217, 217, 217)},
        {TextPreset::rounded, 0xFF0000, qRgb(217, 217, 217)},
        {TextPreset::filled, 0x00FF00, qRgb(0, 255, 0)},
        {TextPreset::filled, 0xFFFFFF, qRgb(255, 255, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(enumLabel(c.preset).toStdString());
        RenderFixture fixture(filled(200, 60, Qt::black), 1, flat);
        Annotation text = annotation(Tool::text, {10, 10}, {10, 10}, c.color);
        text.textPreset = c.preset;
        text.text = QStringLiteral("Label");
        fixture.add(text);
        const QRgb p = at(fixture.render(), {13, 20});
        EXPECT_NEAR(qRed(p), qRed(c.plate), 1);
        EXPECT_NEAR(qGreen(p), qGreen(c.plate), 1);
        EXPECT_NEAR(qBlue(p), qBlue(c.plate), 1);
    }
}

TEST(AnnotationRendererTest, textColoursAndOutline)
{
    struct Case
    {
        const char *name;
        TextPreset preset;
        quint32 color;
        QRgb expected; // a colour some glyph pixel has
    };
    const Case cases[] = {
        {"white filled label writes near-black", TextPreset::filled, 0xFFFFFF, qRgb(17, 18, 20)},
        {"coloured filled label writes white", TextPreset::filled, 0x0000FF, qRgb(255, 255, 255)},
        {"outlined text has a white outline", TextPreset::outlined, 0x0000FF, qRgb(255, 255, 255)},
        {"bold text writes its ink", TextPreset::bold, 0x0000FF, qRgb(0, 0, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture fixture(filled(200, 60, Qt::black), 1, flat);
        Annotation text = annotation(Tool::text, {10, 10}, {10, 10}, c.color);
        text.textPreset = c.preset;
        text.text = QStringLiteral("HHHH");
        fixture.add(text);
        const QImage picture = fixture.render();
        EXPECT_TRUE(anyPixel(picture, picture.rect(), [&](QRgb p) { return p == c.expected; }));
    }
}

TEST(AnnotationRendererTest, anEmptyTextDrawsNothing)
{
    RenderFixture fixture(filled(60, 60, Qt::black), 1);
    fixture.add(annotation(Tool::text, {10, 10}, {10, 10}));
    EXPECT_EQ(fixture.render(), filled(60, 60, Qt::black));
}

TEST(AnnotationRendererTest, passesDrawRedactionsHighlightersSpotlightThenTheRest)
{
    // In list order: a filled rectangle, then a pixelate over it, a spotlight, a second spotlight.
    RenderFixture fixture(filled(200, 100, Qt::white), 1, flat);
    fixture.add(annotation(Tool::filledRect, {10, 10}, {50, 50}, 0x00FF00));
    fixture.add(annotation(Tool::pixelate, {0, 0}, {60, 60}));
    fixture.add(annotation(Tool::spotlight, {100, 10}, {140, 90}));
    fixture.add(annotation(Tool::spotlight, {150, 10}, {190, 90}));
    const QImage picture = fixture.render();
    EXPECT_EQ(at(picture, {30, 30}), qRgb(0, 255, 0))
        << "the rectangle sits above the pixelate and the dimming";
    EXPECT_TRUE(isWhite(at(picture, {170, 50}))) << "the last spotlight is clear";
    EXPECT_EQ(at(picture, {120, 50}), qRgb(115, 115, 115)) << "the earlier spotlight is not drawn";
}

TEST(AnnotationRendererTest, excludedAnnotationAndDraftRules)
{
    const Annotation stored = annotation(Tool::filledRect, {10, 10}, {30, 30}, 0x00FF00);
    Annotation editedCopy = stored; // the same id, moved
    editedCopy.offset(40, 0);
    const Annotation fresh = annotation(Tool::filledRect, {10, 60}, {30, 80}, 0x0000FF);
    struct Case
    {
        const char *name;
        std::optional<Annotation> draft;
        std::optional<QUuid> excluding;
        QPointF probe;
        bool inked;
    };
    const Case cases[] = {
        {"the stored one is drawn", std::nullopt, std::nullopt, {20, 20}, true},
        {"the excluded one is not", std::nullopt, stored.id, {20, 20}, false},
        {"a draft with a stored id is not drawn", editedCopy, std::nullopt, {60, 20}, false},
        {"the stored one stays under such a draft", editedCopy, std::nullopt, {20, 20}, true},
        {"a new draft is drawn", fresh, std::nullopt, {20, 70}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture fixture(filled(100, 100, Qt::white), 1, flat);
        fixture.add(stored);
        EXPECT_EQ(!isWhite(at(fixture.render(c.draft, c.excluding), c.probe)), c.inked);
    }
}

TEST(AnnotationRendererTest, objectShadowFallsBelowOnlyWhenOn)
{
    // A filled rectangle's shadow, 2 pt lower and 6 pt soft, reaches below its bottom edge at 30.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        AnnotationGeometry::Settings settings = flat;
        settings.objectShadow = on;
        RenderFixture fixture(filled(60, 60, Qt::white), 1, settings);
        fixture.add(annotation(Tool::filledRect, {10, 10}, {50, 30}));
        const QImage picture = fixture.render();
        EXPECT_EQ(qRed(at(picture, {30, 33})) < 250, on);
        EXPECT_TRUE(isWhite(at(picture, {30, 1}))) << "nothing far above the shape";
    }
}

TEST(AnnotationRendererTest, secureBlurCarriesASixteenPointGrid)
{
    // 40 pt wide from x = 10.5: lines over pixel columns 10, 26 and 42, nothing between.
    RenderFixture fixture(filled(80, 60, Qt::white), 1, flat);
    Annotation secure = annotation(Tool::blur, {10.5, 10}, {50.5, 50});
    secure.blurMode = BlurMode::secure;
    fixture.add(secure);
    const QImage picture = fixture.render();
    const QImage patch = fixture.caches().effects.patch(secure, fixture.document().state().image, 1)->image;
    struct Case
    {
        int column;
        bool line;
    };
    for (const Case c : {Case{26, true}, Case{42, true}, Case{30, false}, Case{38, false}}) {
        SCOPED_TRACE(c.column);
        const QRgb drawn = picture.pixel(c.column, 30);
        const QRgb under = patch.pixel(c.column - 10, 20);
        EXPECT_EQ(qRed(drawn) < qRed(under), c.line);
    }
}

TEST(AnnotationRendererTest, pastedImagesFillTheirRectangle)
{
    RenderFixture fixture(filled(100, 100, Qt::white), 1, flat);
    fixture.document().addImage(filled(10, 10, Qt::green), {40, 20}, {50, 50});
    Annotation missing = annotation(Tool::image, {0, 0}, {20, 20});
    missing.imageID = QUuid::createUuid(); // no pixels under this key
    fixture.add(missing);
    const QImage picture = fixture.render();
    EXPECT_EQ(at(picture, {31, 41}), qRgb(0, 255, 0));
    EXPECT_EQ(at(picture, {69, 59}), qRgb(0, 255, 0));
    EXPECT_TRUE(isWhite(at(picture, {28, 50})));
    EXPECT_TRUE(isWhite(at(picture, {10, 10}))) << "an image without pixels draws nothing";
}

namespace {

QImage drawnAt(RenderFixture &fixture, QPointF offset)
{
    QImage target = filled(200, 100, Qt::white);
    QPainter painter(&target);
    painter.translate(offset);
    RenderContext context = RenderContext::of(painter, fixture.document(), fixture.caches(), 1);
    AnnotationRenderer::renderAll(context);
    return target;
}

} // namespace

TEST(LayerCacheTest, aShadowedLayerIsMadeOnceAndServedAfterWholePixelMoves)
{
    RenderFixture fixture(filled(200, 100, Qt::white), 1);
    const Annotation rect = annotation(Tool::rect, {20, 20}, {80, 60});
    fixture.add(rect);
    const QImage first = drawnAt(fixture, {0, 0});
    EXPECT_EQ(fixture.caches().layers.rendered(), 1);
    EXPECT_EQ(drawnAt(fixture, {0, 0}), first) << "served unchanged";
    const QImage moved = drawnAt(fixture, {7, 3});
    EXPECT_EQ(moved.copy(7, 3, 150, 80), first.copy(0, 0, 150, 80))
        << "a whole-pixel move shows the same pixels";
    EXPECT_EQ(fixture.caches().layers.rendered(), 1);

    drawnAt(fixture, {0.5, 0});
    EXPECT_EQ(fixture.caches().layers.rendered(), 2) << "half a pixel is another raster";
    Annotation recoloured = rect;
    recoloured.color = 0x00FF00;
    fixture.document().update(recoloured, QStringLiteral("Colour"));
    drawnAt(fixture, {0.5, 0});
    EXPECT_EQ(fixture.caches().layers.rendered(), 3) << "a changed annotation is drawn again";
}

TEST(LayerCacheTest, staysWithinItsCostLimit)
{
    LayerCache cache(100'000);
    QImage target = filled(300, 300, Qt::white);
    QPainter painter(&target);
    const LayerPart square{[](QPainter &p) { p.fillRect(QRectF(0, 0, 100, 100), Qt::red); },
                           Shadow{Qt::black, {0, 2}, 6}};
    for (int i = 0; i < 6; ++i) {
        LayerCache::Key key;
        key.annotation = annotation(Tool::filledRect, {0, 0}, {100, 100});
        cache.draw(painter, key, QRectF(0, 0, 100, 100), std::span(&square, 1));
    }
    EXPECT_EQ(cache.rendered(), 6);
    EXPECT_GT(cache.totalCost(), 0);
    EXPECT_LE(cache.totalCost(), 100'000);
}
