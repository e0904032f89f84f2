// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/GestureShaping.h"
#include "editor/CropShaping.h"

#include <gtest/gtest.h>

namespace quillo::test {
namespace {

void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

TEST(GestureShaping, SnapsLockAndSquares)
{
    struct Case
    {
        const char *name;
        QPointF result;
        QPointF expected;
    };
    const double r = std::hypot(100.0, 10.0);
    const Case cases[] = {
        {"nearly flat snaps to 0 degrees", GestureShaping::snapTo45({20, 20}, {120, 30}), {20 + r, 20}},
        {"steep snaps to straight down", GestureShaping::snapTo45({0, 0}, {1, 3}), {0, std::hypot(1.0, 3.0)}},
        {"up and left snaps to the diagonal",
         GestureShaping::snapTo45({0, 0}, {-10, -11}),
         {-std::hypot(10.0, 11.0) * M_SQRT1_2, -std::hypot(10.0, 11.0) * M_SQRT1_2}},
        {"wider than tall locks horizontally", GestureShaping::lockToAxis({20, 20}, {120, 40}), {120, 20}},
        {"a tie locks horizontally", GestureShaping::lockToAxis({0, 0}, {5, -5}), {5, 0}},
        {"taller locks vertically", GestureShaping::lockToAxis({20, 20}, {30, 90}), {20, 90}},
        {"square takes the longer side with the drag's signs",
         GestureShaping::square({100, 100}, {60, 130}),
         {60, 140}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.result, c.expected);
    }
}

TEST(GestureShaping, ResizesFreelyAndProportionally)
{
    const QRectF box(100, 100, 80, 40);
    struct Case
    {
        const char *name;
        QRectF result;
        QRectF expected;
    };
    const Case cases[] = {
        {"bottom-right corner follows", GestureShaping::freeResize(box, 4, {200, 160}), {100, 100, 100, 60}},
        {"edges may cross and the box turns over",
         GestureShaping::freeResize(box, 7, {220, 0}),
         {180, 100, 40, 40}},
        {"a middle handle moves one edge", GestureShaping::freeResize(box, 1, {0, 90}), {100, 90, 80, 50}},
        {"proportional corner grows away from the opposite corner",
         GestureShaping::proportionalResize(box, 4, {260, 120}),
         {100, 100, 160, 80}},
        {"proportional middle handle scales both sides, centred",
         GestureShaping::proportionalResize(box, 5, {0, 180}),
         {60, 100, 160, 80}},
        {"proportional left handle keeps the vertical centre",
         GestureShaping::proportionalResize(box, 7, {20, 0}),
         {20, 80, 160, 80}},
        {"the shorter side never falls under 4 points",
         GestureShaping::proportionalResize(box, 0, {180, 140}),
         {172, 136, 8, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(c.result, c.expected);
    }
    EXPECT_EQ(GestureShaping::defaultLensSize({400, 300}), 120);
    EXPECT_EQ(GestureShaping::defaultLensSize({200, 80}), 40);
    EXPECT_NEAR(GestureShaping::defaultLensSize({300, 200}), 80, 1e-9);
}

TEST(GestureShaping, ShapesDraftsPerTool)
{
    struct Case
    {
        const char *name;
        Tool tool;
        LensShape lens;
        bool shift;
        bool option;
        QPointF start;
        QPointF end;
    };
    const QPointF origin(100, 100), pointer(150, 130);
    const Case cases[] = {
        {"free rectangle", Tool::rect, LensShape::circle, false, false, origin, pointer},
        {"Shift squares a rectangle", Tool::rect, LensShape::circle, true, false, origin, {150, 150}},
        {"Option draws from the centre", Tool::ellipse, LensShape::circle, false, true, {50, 70}, pointer},
        {"a sticker is always square", Tool::sticker, LensShape::circle, false, false, origin, {150, 150}},
        {"a round lens is always square", Tool::magnify, LensShape::circle, false, false, origin, {150, 150}},
        {"a rounded lens is free without Shift", Tool::magnify, LensShape::rounded, false, false, origin,
         pointer},
        {"Shift squares a rounded lens", Tool::magnify, LensShape::rounded, true, false, origin, {150, 150}},
        {"a line is never squared", Tool::line, LensShape::circle, true, false, origin,
         GestureShaping::snapTo45(origin, pointer)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Annotation a = Annotation::make(c.tool, origin, origin, 0, StrokeSize::m);
        a.lensShape = c.lens;
        GestureShaping::shapeDraft(a, origin, pointer, c.shift, c.option, 120);
        expectNear(a.start, c.start);
        expectNear(a.end, c.end);
    }
    Annotation callout = Annotation::make(Tool::magnify, origin, origin, 0, StrokeSize::m);
    callout.control = origin;
    GestureShaping::shapeDraft(callout, origin, {300, 200}, false, false, 120);
    expectNear(callout.start, {240, 140});
    expectNear(callout.end, {360, 260});
    expectNear(*callout.control, origin);
}

TEST(CropShaping, AspectsAndRecut)
{
    EXPECT_EQ(CropShaping::ratio(QStringLiteral("16:9")), 16.0 / 9.0);
    EXPECT_EQ(CropShaping::ratio(QStringLiteral("9:16")), 0.5625);
    EXPECT_FALSE(CropShaping::ratio(QStringLiteral("Free")));
    EXPECT_FALSE(CropShaping::ratio(QStringLiteral("2:1")));
    expectRect(CropShaping::recut({0, 0, 400, 200}, 1), {100, 0, 200, 200});
    expectRect(CropShaping::recut({0, 0, 160, 200}, 16.0 / 9.0), {0, 55, 160, 90});
}

TEST(CropShaping, DragSteps)
{
    const QSizeF image(400, 300);
    using G = CropShaping::Gesture;
    struct Case
    {
        const char *name;
        CropShaping::Step step;
        std::optional<QRectF> expected;
    };
    const QRectF whole(0, 0, 400, 300);
    const QRectF inner(100, 100, 100, 50);
    const Case cases[] = {
        {"16:9 corner stops growing at the edge",
         {G::corner, inner, {100, 100}, {}, {900, 900}, image, 16.0 / 9.0, true},
         QRectF(100, 100, 300, 168.75)},
        {"free draw near the left edge snaps to 0",
         {G::draw, whole, {8, 40}, {}, {200, 200}, image, {}, true},
         QRectF(0, 40, 200, 160)},
        {"snapping off keeps the drawn edge",
         {G::draw, whole, {8, 40}, {}, {200, 200}, image, {}, false},
         QRectF(8, 40, 192, 160)},
        {"a move stops at the border",
         {G::move, inner, {}, {150, 120}, {-500, 120}, image, {}, false},
         QRectF(0, 100, 100, 50)},
        {"a moved edge near the border is stretched to it",
         {G::move, inner, {}, {150, 120}, {340, 120}, image, {}, true},
         QRectF(290, 100, 110, 50)},
        {"under 4 x 4 the step is ignored",
         {G::draw, whole, {50, 50}, {}, {52, 90}, image, {}, false},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRectF> result = CropShaping::dragStep(c.step);
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (result)
            expectRect(*result, *c.expected);
    }
}

} // namespace
} // namespace quillo::test
