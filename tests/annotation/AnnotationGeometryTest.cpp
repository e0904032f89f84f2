// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/AnnotationGeometry.h"
#include "annotation/StrokeMetrics.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <numbers>

using namespace quillo;

namespace {

const AnnotationGeometry::Settings defaults;

Annotation make(Tool tool, QPointF start, QPointF end, StrokeSize stroke = StrokeSize::m)
{
    return Annotation::make(tool, start, end, 0xFF0000, stroke);
}

void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1e-6);
    EXPECT_NEAR(actual.top(), expected.top(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

TEST(AnnotationBoundsTest, boundsByTool)
{
    Annotation pencil = make(Tool::pencil, {0, 0}, {0, 0}, StrokeSize::l);
    pencil.points = {{10, 10}, {30, 10}};
    Annotation lens = make(Tool::magnify, {100, 100}, {140, 140});
    lens.zoom = 4;
    lens.control = QPointF(20, 20); // source 10 x 10 around (20, 20)

    struct Case
    {
        const char *name;
        Annotation annotation;
        QRectF expected;
    };
    const Case cases[] = {
        {"rect outset by half the width", make(Tool::rect, {50, 40}, {10, 20}), {8, 18, 44, 24}},
        {"blur outset by half the width",
         make(Tool::blur, {10, 20}, {50, 40}, StrokeSize::l),
         {6.5, 16.5, 47, 27}},
        {"line outset by the width", make(Tool::line, {10, 20}, {50, 40}, StrokeSize::s), {8, 18, 44, 24}},
        {"zero-length line", make(Tool::line, {5, 5}, {5, 5}), {1, 1, 8, 8}},
        {"counter S", make(Tool::counter, {50, 50}, {50, 50}, StrokeSize::s), {37, 37, 26, 26}},
        {"counter L", make(Tool::counter, {50, 50}, {90, 90}, StrokeSize::l), {32, 32, 36, 36}},
        {"flat highlighter is 14 high", make(Tool::highlighter, {10, 30}, {80, 30}), {10, 23, 70, 14}},
        {"tall highlighter keeps its box", make(Tool::highlighter, {10, 30}, {80, 60}), {10, 30, 70, 30}},
        {"sticker not outset", make(Tool::sticker, {60, 10}, {20, 50}, StrokeSize::l), {20, 10, 40, 40}},
        {"image not outset", make(Tool::image, {0, 0}, {40, 20}), {0, 0, 40, 20}},
        {"pencil path outset by the width", pencil, {3, 3, 34, 14}},
        {"lens with a detached source", lens, {11, 11, 133, 133}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(AnnotationGeometry::bounds(c.annotation, 1, defaults), c.expected);
    }
}

TEST(AnnotationBoundsTest, arrowBoundsFollowHeadShaftAndHandle)
{
    // Standard arrow along x, stroke M: head length 19.6, half-width 19.6 · tan 28°.
    const double halfWidth = 19.6 * std::tan(28 * std::numbers::pi / 180);
    const Annotation standard = make(Tool::arrow, {0, 50}, {100, 50});
    expectRect(AnnotationGeometry::bounds(standard, 1, defaults),
               {-4, 50 - halfWidth - 4, 108, 2 * halfWidth + 8});

    Annotation curved = standard;
    curved.arrowStyle = ArrowStyle::curved; // default handle (50, 75)
    const QRectF curvedBounds = AnnotationGeometry::bounds(curved, 1, defaults);
    EXPECT_NEAR(curvedBounds.bottom(), 79, 1e-6);

    // Too short to draw: a finite box at its place, not an empty rectangle at infinity.
    const Annotation dot = make(Tool::arrow, {30, 30}, {30.3, 30});
    expectRect(AnnotationGeometry::bounds(dot, 1, defaults), {26, 26, 8, 8});
}

TEST(AnnotationBoundsTest, textBoundsAreThePlateBox)
{
    Annotation text = make(Tool::text, {10, 20}, {10, 20});
    text.text = QStringLiteral("Hello");
    text.textPreset = TextPreset::plain; // no plate drawn, same box
    const QSizeF size = AnnotationGeometry::textSize(text);
    ASSERT_GT(size.width(), 0);
    EXPECT_EQ(size.width(), std::ceil(size.width()));
    expectRect(AnnotationGeometry::bounds(text, 1, defaults), {10, 20, size.width() + 12, size.height() + 6});

    Annotation empty = text;
    empty.text.clear();
    EXPECT_GT(AnnotationGeometry::textSize(empty).height(), 0); // measured as one space

    Annotation large = text;
    large.stroke = StrokeSize::l;
    EXPECT_GT(AnnotationGeometry::textSize(large).width(), size.width());
}

TEST(AnnotationHitTest, tolerancesByTool)
{
    const Annotation rectM = make(Tool::rect, {100, 100}, {200, 160});
    Annotation filled = rectM;
    filled.tool = Tool::filledRect;
    Annotation ellipse = rectM;
    ellipse.tool = Tool::ellipse;
    const Annotation lineL = make(Tool::line, {0, 0}, {100, 0}, StrokeSize::l);
    const Annotation lineS = make(Tool::line, {0, 0}, {100, 0}, StrokeSize::s);
    const Annotation counter = make(Tool::counter, {50, 50}, {50, 50});
    Annotation pencil = make(Tool::pencil, {0, 0}, {0, 0});
    pencil.points = {{0, 0}, {50, 0}, {50, 50}};
    pencil.arrowStyle = ArrowStyle::standard;
    const Annotation arrow = make(Tool::arrow, {0, 0}, {100, 0});
    Annotation tapered = arrow;
    tapered.arrowStyle = ArrowStyle::tapered;
    Annotation circleLens = make(Tool::magnify, {0, 0}, {100, 100});
    Annotation roundedLens = circleLens;
    roundedLens.lensShape = LensShape::rounded;

    struct Case
    {
        const char *name;
        const Annotation &annotation;
        QPointF point;
        double tolerance;
        bool hit;
    };
    const Case cases[] = {
        {"rect 3 pt outside the border", rectM, {97, 130}, 0, true},
        {"rect 3 pt inside the border", rectM, {103, 130}, 0, true},
        {"rect 6 pt outside", rectM, {94, 130}, 0, false},
        {"rect centre", rectM, {150, 130}, 0, false},
        {"rect centre with a huge tolerance", rectM, {150, 130}, 40, true},
        {"ellipse band follows its rectangle", ellipse, {101, 101}, 0, true},
        {"ellipse centre", ellipse, {150, 130}, 0, false},
        {"filled rect centre", filled, {150, 130}, 0, true},
        {"filled rect 3.9 pt outside (bounds + 2)", filled, {96.1, 130}, 0, true},
        {"filled rect 4.1 pt outside", filled, {95.9, 130}, 0, false},
        {"line L 6 pt beside", lineL, {50, 6}, 0, true},
        {"line L 7 pt beside", lineL, {50, 7}, 0, false},
        {"line S 4 pt beside", lineS, {50, 4}, 0, true},
        {"line S 4.5 pt beside", lineS, {50, 4.5}, 0, false},
        {"line S with the caller's tolerance 10", lineS, {50, 9}, 10, true},
        {"line beyond its end", lineL, {106, 0}, 0, true},
        {"line past its end", lineL, {107, 0}, 0, false},
        {"counter at its rim plus 2", counter, {50 + 16.9, 50}, 0, true},
        {"counter beyond", counter, {50 + 17.1, 50}, 0, false},
        {"pencil beside its corner", pencil, {54, 20}, 0, true},
        {"pencil inside its bend", pencil, {25, 25}, 0, false},
        {"arrow head", arrow, {95, 2}, 0, true},
        {"arrow beside its head", arrow, {95, 8}, 0, false},
        {"arrow shaft within 5", arrow, {20, 4.5}, 0, true},
        {"arrow shaft beyond 5", arrow, {20, 5.5}, 0, false},
        {"tapered arrow has no stroked shaft", tapered, {20, 4.5}, 0, false},
        {"tapered arrow body", tapered, {60, 1}, 0, true},
        {"circle lens inside", circleLens, {50, 50}, 0, true},
        {"circle lens rim plus tolerance", circleLens, {50, 104}, 0, true},
        {"circle lens box corner", circleLens, {2, 2}, 0, false},
        {"rounded lens near its corner", roundedLens, {2, 2}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnnotationGeometry::hitTest(c.annotation, 1, c.point, c.tolerance, defaults), c.hit);
    }
}

TEST(AnnotationHitTest, measureHitsItsLineAndItsLabel)
{
    const Annotation measure = make(Tool::measure, {0, 100}, {30, 100}); // short: label above the line
    const QRectF label = AnnotationGeometry::measureLabel(measure, 2).rect;
    EXPECT_LT(label.bottom(), 100);
    EXPECT_TRUE(AnnotationGeometry::hitTest(measure, 2, label.center(), 0, defaults));
    EXPECT_TRUE(AnnotationGeometry::hitTest(measure, 2, {15, 104}, 0, defaults));
    EXPECT_FALSE(AnnotationGeometry::hitTest(measure, 2, {15, 106}, 0, defaults));
    EXPECT_TRUE(AnnotationGeometry::measureBounds(measure, 2).contains(label));
}

TEST(AnnotationGeometryTest, distanceToSegmentClampsToItsEnds)
{
    struct Case
    {
        const char *name;
        QPointF p, a, b;
        double expected;
    };
    const Case cases[] = {
        {"beside the middle", {5, 3}, {0, 0}, {10, 0}, 3},
        {"before the start", {-3, 4}, {0, 0}, {10, 0}, 5},
        {"after the end", {13, -4}, {0, 0}, {10, 0}, 5},
        {"on a diagonal", {0, 10}, {0, 0}, {10, 10}, std::sqrt(50.0)},
        {"degenerate segment", {3, 4}, {0, 0}, {0, 0}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(AnnotationGeometry::distanceToSegment(c.p, c.a, c.b), c.expected, 1e-12);
    }
}

TEST(AnnotationGeometryTest, arrowPathsFollowStyleAndInverse)
{
    const Annotation arrow = make(Tool::arrow, {0, 0}, {100, 0});
    auto paths = AnnotationGeometry::arrowPaths(arrow, defaults);
    ASSERT_TRUE(paths.shaft);
    EXPECT_TRUE(paths.head.contains(QPointF(98, 0)));

    AnnotationGeometry::Settings inverse;
    inverse.arrowInverse = true;
    paths = AnnotationGeometry::arrowPaths(arrow, inverse);
    EXPECT_TRUE(paths.head.contains(QPointF(2, 0)));
    EXPECT_FALSE(paths.head.contains(QPointF(98, 0)));

    Annotation twoHeads = arrow;
    twoHeads.arrowStyle = ArrowStyle::doubleHeaded;
    paths = AnnotationGeometry::arrowPaths(twoHeads, defaults);
    EXPECT_TRUE(paths.head.contains(QPointF(2, 0)));
    EXPECT_TRUE(paths.head.contains(QPointF(98, 0)));

    const Annotation tooShort = make(Tool::arrow, {0, 0}, {0.4, 0});
    paths = AnnotationGeometry::arrowPaths(tooShort, defaults);
    EXPECT_FALSE(paths.shaft);
    EXPECT_TRUE(paths.head.isEmpty());
}

TEST(AnnotationGeometryTest, pencilPathThinsAndAlwaysReachesTheLastPoint)
{
    Annotation one = make(Tool::pencil, {0, 0}, {0, 0});
    one.points = {{5, 5}};
    EXPECT_EQ(AnnotationGeometry::pencilPath(one, defaults).elementCount(), 2); // a dot
    EXPECT_TRUE(AnnotationGeometry::hitTest(one, 1, {8, 8}, 0, defaults));
    EXPECT_FALSE(AnnotationGeometry::hitTest(one, 1, {9, 9}, 0, defaults));

    Annotation stroke = one;
    stroke.points = {{0, 0}, {0.5, 0}, {1, 0}, {10, 0}, {10.5, 0}, {20, 5}, {20.4, 5.2}};
    const QPainterPath smooth = AnnotationGeometry::pencilPath(stroke, defaults);
    // Kept: (0,0), (10,0), (20,5), and the last point: three cubic segments of three elements each.
    EXPECT_EQ(smooth.elementCount(), 1 + 3 * 3);
    EXPECT_EQ(smooth.currentPosition(), QPointF(20.4, 5.2));

    AnnotationGeometry::Settings straight;
    straight.smoothPencil = false;
    EXPECT_EQ(AnnotationGeometry::pencilPath(stroke, straight).elementCount(), 7);

    // A wiggle that stays within 2 pt and ends where it began thins to one point: still a dot.
    Annotation wiggle = one;
    wiggle.points = {{5, 5}, {6, 5}, {5, 6}, {5, 5}};
    EXPECT_TRUE(AnnotationGeometry::hitTest(wiggle, 1, {8, 8}, 0, defaults));
    EXPECT_FALSE(AnnotationGeometry::hitTest(wiggle, 1, {9, 9}, 0, defaults));
}

TEST(MeasureLabelTest, textShowsPixelsAndPoints)
{
    struct Case
    {
        const char *name;
        double length;
        double scale;
        const char *expected;
    };
    const Case cases[] = {
        {"retina whole points", 100, 2, "200 px · 100 pt"},
        {"retina half point", 100.5, 2, "201 px · 100.5 pt"},
        {"near a whole number", 100.04, 2, "200 px · 100 pt"},
        {"just beyond", 100.06, 2, "200 px · 100.1 pt"},
        {"scale 1 shows pixels only", 100, 1, "100 px"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Annotation m = make(Tool::measure, {0, 0}, {c.length, 0});
        EXPECT_EQ(AnnotationGeometry::measureLabel(m, c.scale).text, QString::fromUtf8(c.expected));
    }
}

TEST(MeasureLabelTest, shortLinesCarryTheLabelBesideThem)
{
    const Annotation longLine = make(Tool::measure, {0, 100}, {300, 100});
    EXPECT_EQ(AnnotationGeometry::measureLabel(longLine, 1).rect.center(), QPointF(150, 100));

    const Annotation shortVertical = make(Tool::measure, {100, 0}, {100, 20});
    const QRectF aside = AnnotationGeometry::measureLabel(shortVertical, 1).rect;
    EXPECT_LT(aside.right(), 100);
    EXPECT_NEAR(aside.center().y(), 10, 1e-9);
    EXPECT_GE(aside.width(), aside.height());
}

// White, with bars of ink covering x 20 ... width - 20 on the given pixel rows (inclusive).
QImage textImage(int width, int height, const QList<std::pair<int, int>> &rows, QColor ink = Qt::black)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const auto &[first, last] : rows)
        painter.fillRect(QRect(20, first, width - 40, last - first + 1), ink);
    return image;
}

TEST(TextLineBandTest, findsTheSingleLineUnderTheStroke)
{
    using Band = std::optional<std::pair<double, double>>;
    struct Case
    {
        const char *name;
        QImage image;
        double scale;
        double y;
        Band expected;
    };
    const Case cases[] = {
        {"one line", textImage(400, 200, {{90, 101}}), 1, 95, Band({88, 104})},
        {"retina", textImage(800, 400, {{180, 203}}), 2, 95, Band({88, 104})},
        {"ink 10 pt away", textImage(400, 200, {{90, 101}}), 1, 80, Band({88, 104})},
        {"ink 11 pt away", textImage(400, 200, {{90, 101}}), 1, 79, std::nullopt},
        {"1 px gap is bridged", textImage(400, 200, {{90, 95}, {97, 101}}), 1, 92, Band({88, 104})},
        {"2 px gap separates", textImage(400, 200, {{90, 94}, {97, 101}}), 1, 92, Band({88, 97})},
        {"1 px gap above the stroke is bridged", textImage(400, 200, {{90, 95}, {97, 101}}), 1, 99,
         Band({88, 104})},
        {"2 px gap above the stroke separates", textImage(400, 200, {{90, 94}, {97, 101}}), 1, 99,
         Band({95, 104})},
        {"thinner than 4 pt", textImage(400, 200, {{90, 92}}), 1, 91, std::nullopt},
        {"taller than 50.4 pt", textImage(400, 200, {{60, 112}}), 1, 85, std::nullopt},
        {"blank", textImage(400, 200, {}), 1, 95, std::nullopt},
        // White is bin 31, level 252: grey 191 is 61 away and counts as ink, grey 192 is 60 away and does
        // not.
        {"faint ink just past the threshold", textImage(400, 200, {{90, 101}}, QColor(191, 191, 191)), 1, 95,
         Band({88, 104})},
        {"faint ink at the threshold", textImage(400, 200, {{90, 101}}, QColor(192, 192, 192)), 1, 95,
         std::nullopt},
        {"search area off the image", textImage(400, 200, {{90, 101}}), 1, -40, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Band band = AnnotationGeometry::textLineBand(c.image, c.scale, 60, 300, c.y);
        ASSERT_EQ(band.has_value(), c.expected.has_value());
        if (band) {
            EXPECT_DOUBLE_EQ(band->first, c.expected->first);
            EXPECT_DOUBLE_EQ(band->second, c.expected->second);
        }
    }
}

TEST(TextLineBandTest, lightTextOnDarkAndDownscaledSearch)
{
    QImage dark = textImage(400, 200, {{90, 101}});
    dark.invertPixels();
    const auto band = AnnotationGeometry::textLineBand(dark, 1, 300, 60, 95); // dragged leftwards
    ASSERT_TRUE(band);
    EXPECT_DOUBLE_EQ(band->first, 88);
    EXPECT_DOUBLE_EQ(band->second, 104);

    // 1400 px wide search: the bitmap is scaled to 600 px, so rows are coarser but the band holds.
    const QImage wide = textImage(1500, 200, {{90, 101}});
    const auto coarse = AnnotationGeometry::textLineBand(wide, 1, 50, 1450, 95);
    ASSERT_TRUE(coarse);
    EXPECT_NEAR(coarse->first, 88, 2);
    EXPECT_NEAR(coarse->second, 104, 2);
}

using Handle = AnnotationGeometry::Handle;

} // namespace

namespace quillo {
void PrintTo(const AnnotationGeometry::Handle &h, std::ostream *os)
{
    *os << "{kind " << int(h.kind) << ", index " << h.index << ", at " << h.point.x() << ", " << h.point.y()
        << "}";
}
} // namespace quillo

namespace {

TEST(AnnotationToolTable, everyToolHasAFullRowAtItsIndex)
{
    const QList<Tool> tools = enumCases<Tool>();
    EXPECT_EQ(AnnotationGeometry::toolRows().size(), size_t(tools.size()));
    for (Tool tool : tools) {
        SCOPED_TRACE(enumLabel(tool).toStdString());
        ASSERT_LT(size_t(tool), AnnotationGeometry::toolRows().size());
        const AnnotationGeometry::ToolRow &row = AnnotationGeometry::toolRow(tool);
        EXPECT_EQ(row.tool, tool);
        EXPECT_TRUE(row.bounds && row.hits && row.handles && row.draw);
    }
}

// Selection never reaches farther than the hit tolerance beyond an annotation's bounds, whatever the
// shape: a hit test that drifted from the drawn shape (a swapped axis, the other arrow end) shows here.
TEST(AnnotationToolTable, hitsStayWithinTheBoundsGrownByTheTolerance)
{
    std::vector<std::pair<std::string, Annotation>> samples;
    for (Tool tool : enumCases<Tool>()) {
        Annotation a = make(tool, {60, 50}, {20, 30});
        a.points = {{20, 30}, {40, 52}, {60, 35}, {45, 30}};
        a.text = QStringLiteral("Hi");
        samples.emplace_back(enumLabel(tool).toStdString(), a);
    }
    for (ArrowStyle style : enumCases<ArrowStyle>()) {
        Annotation arrow = make(Tool::arrow, {10, 40}, {60, 20});
        arrow.arrowStyle = style;
        samples.emplace_back("arrow " + enumLabel(style).toStdString(), arrow);
    }
    Annotation bent = make(Tool::arrow, {10, 40}, {60, 40});
    bent.arrowStyle = ArrowStyle::curved;
    bent.control = QPointF(30, 10);
    samples.emplace_back("arrow bent by its handle", bent);
    Annotation lens = make(Tool::magnify, {40, 40}, {70, 70});
    lens.control = QPointF(15, 15);
    lens.lensShape = LensShape::rounded;
    samples.emplace_back("lens with a detached source", lens);
    samples.emplace_back("short measure with its label aside", make(Tool::measure, {30, 30}, {30, 50}));

    AnnotationGeometry::Settings inverse;
    inverse.arrowInverse = true;
    inverse.smoothPencil = false;
    for (const auto &[name, a] : samples) {
        for (const AnnotationGeometry::Settings &settings : {defaults, inverse}) {
            SCOPED_TRACE(name + (settings.arrowInverse ? ", inverse settings" : ""));
            const double scale = 2;
            const QRectF bounds = AnnotationGeometry::bounds(a, scale, settings);
            const double t = StrokeMetrics::of(a.stroke).minimumHitTolerance;
            const QRectF reach = bounds.adjusted(-t, -t, t, t);
            const QRectF probed = reach.adjusted(-6, -6, 6, 6);
            int hits = 0;
            std::optional<QPointF> stray;
            for (double y = probed.top(); y <= probed.bottom(); y += 1) {
                for (double x = probed.left(); x <= probed.right(); x += 1) {
                    if (!AnnotationGeometry::hitTest(a, scale, {x, y}, 0, settings))
                        continue;
                    ++hits;
                    if (!reach.contains(QPointF(x, y)) && !stray)
                        stray = QPointF(x, y);
                }
            }
            EXPECT_GT(hits, 0) << "nothing to select";
            EXPECT_FALSE(stray) << "hit at " << stray->x() << ", " << stray->y();
        }
    }
}

TEST(AnnotationHandles, handlesByTool)
{
    using Kind = Handle::Kind;
    // Box 10, 20 ... 50, 40 from corners given the other way round.
    const QList<Handle> eight = {
        {Kind::resize, 0, {10, 20}}, {Kind::resize, 1, {30, 20}}, {Kind::resize, 2, {50, 20}},
        {Kind::resize, 3, {50, 30}}, {Kind::resize, 4, {50, 40}}, {Kind::resize, 5, {30, 40}},
        {Kind::resize, 6, {10, 40}}, {Kind::resize, 7, {10, 30}},
    };
    Annotation lens = make(Tool::magnify, {50, 40}, {10, 20});
    lens.control = QPointF(70, 5);
    Annotation centredLens = lens;
    centredLens.control.reset();
    Annotation curved = make(Tool::arrow, {0, 0}, {100, 0});
    curved.arrowStyle = ArrowStyle::curved; // default control (50, 25)
    Annotation bent = curved;
    bent.control = QPointF(40, 60);
    Annotation straight = curved;
    straight.arrowStyle = ArrowStyle::standard;
    Annotation pencil = make(Tool::pencil, {0, 0}, {0, 0});
    pencil.points = {{0, 0}, {30, 30}};

    struct Case
    {
        const char *name;
        Annotation annotation;
        QList<Handle> expected;
    };
    QList<Case> cases = {
        {"flat highlighter: around its 14 pt box",
         make(Tool::highlighter, {50, 30}, {10, 30}),
         {{Kind::resize, 0, {10, 23}},
          {Kind::resize, 1, {30, 23}},
          {Kind::resize, 2, {50, 23}},
          {Kind::resize, 3, {50, 30}},
          {Kind::resize, 4, {50, 37}},
          {Kind::resize, 5, {30, 37}},
          {Kind::resize, 6, {10, 37}},
          {Kind::resize, 7, {10, 30}}}},
        {"lens: its source first", lens, QList<Handle>{{Kind::lensSource, 0, {70, 5}}} + eight},
        {"lens without a source point: its centre", centredLens,
         QList<Handle>{{Kind::lensSource, 0, {30, 30}}} + eight},
        {"sticker: corners only",
         make(Tool::sticker, {50, 40}, {10, 20}),
         {eight[0], eight[2], eight[4], eight[6]}},
        {"image: corners only",
         make(Tool::image, {50, 40}, {10, 20}),
         {eight[0], eight[2], eight[4], eight[6]}},
        {"line: start, then end",
         make(Tool::line, {50, 40}, {10, 20}),
         {{Kind::endpoint, 0, {50, 40}}, {Kind::endpoint, 1, {10, 20}}}},
        {"measure: start, then end",
         make(Tool::measure, {5, 6}, {7, 8}),
         {{Kind::endpoint, 0, {5, 6}}, {Kind::endpoint, 1, {7, 8}}}},
        {"straight arrow: its ends only",
         straight,
         {{Kind::endpoint, 0, {0, 0}}, {Kind::endpoint, 1, {100, 0}}}},
        {"curved arrow: the bend first, halfway along the curve",
         curved,
         {{Kind::bend, 0, {50, 12.5}}, {Kind::endpoint, 0, {0, 0}}, {Kind::endpoint, 1, {100, 0}}}},
        {"bent arrow: the bend follows its handle",
         bent,
         {{Kind::bend, 0, {45, 30}}, {Kind::endpoint, 0, {0, 0}}, {Kind::endpoint, 1, {100, 0}}}},
        {"text is only moved", make(Tool::text, {10, 20}, {10, 20}), {}},
        {"counter is only moved", make(Tool::counter, {10, 20}, {10, 20}), {}},
        {"pencil is only moved", pencil, {}},
    };
    for (Tool tool :
         {Tool::rect, Tool::filledRect, Tool::ellipse, Tool::pixelate, Tool::blur, Tool::spotlight})
        cases.append({"box tool: eight around its box", make(tool, {50, 40}, {10, 20}), eight});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + enumLabel(c.annotation.tool).toStdString() + ")");
        EXPECT_EQ(AnnotationGeometry::handles(c.annotation), c.expected);
    }
}

} // namespace
