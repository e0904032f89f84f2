// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/SelectionDrag.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

const QSizeF view(1440, 900);

SelectionDrag::Input input(QPointF mouse, bool shift = false, bool alt = false,
                           std::optional<double> ratio = std::nullopt,
                           std::optional<double> shiftRatio = std::nullopt)
{
    SelectionDrag::Input in;
    in.mouse = mouse;
    in.shift = shift;
    in.alt = alt;
    in.ratio = ratio;
    in.shiftRatio = shiftRatio;
    in.view = view;
    return in;
}

void expectRect(const std::optional<QRectF> &actual, const QRectF &expected)
{
    ASSERT_TRUE(actual);
    EXPECT_DOUBLE_EQ(actual->x(), expected.x());
    EXPECT_DOUBLE_EQ(actual->y(), expected.y());
    EXPECT_DOUBLE_EQ(actual->width(), expected.width());
    EXPECT_DOUBLE_EQ(actual->height(), expected.height());
}

TEST(SelectionDragTest, NewAreaFollowsShiftAltAndRatio)
{
    struct Case
    {
        const char *name;
        QPointF start;
        SelectionDrag::Input in;
        QRectF rect;
    };
    const Case cases[] = {
        {"down right", {100, 100}, input({500, 400}), {100, 100, 400, 300}},
        {"up left", {500, 400}, input({100, 100}), {100, 100, 400, 300}},
        {"Shift from the start draws a square", {100, 100}, input({400, 200}, true), {100, 100, 300, 300}},
        {"Shift keeps the ratio it was pressed at",
         {100, 100},
         input({400, 120}, true, false, {}, 3.0),
         {100, 100, 300, 100}},
        {"16:9 with a flat drag: width wins",
         {100, 100},
         input({260, 110}, false, false, 16.0 / 9),
         {100, 100, 160, 90}},
        {"16:9 with a tall drag: height wins",
         {100, 100},
         input({260, 280}, false, false, 16.0 / 9),
         {100, 100, 320, 180}},
        {"ratio keeps the drag's direction",
         {500, 500},
         input({340, 490}, false, false, 16.0 / 9),
         {340, 410, 160, 90}},
        {"Alt grows about the press point", {500, 400}, input({540, 430}, false, true), {460, 370, 80, 60}},
        {"clipped at the display's edge", {1400, 800}, input({1500, 1000}), {1400, 800, 40, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(SelectionDrag::create(c.start).apply(c.in), c.rect);
    }
}

TEST(SelectionDragTest, NothingOnTheDisplayChangesNothing)
{
    EXPECT_FALSE(SelectionDrag::create({100, 100}).apply(input({100, 300})));
    SelectionDrag::Input in = input({300, 300});
    EXPECT_FALSE(SelectionDrag::move({10, 10}).apply(in)) << "a move needs a selection";
}

TEST(SelectionDragTest, HandlesResizeAndTurnOver)
{
    const QRectF R(100, 100, 300, 200); // centre (250, 200)
    struct Case
    {
        const char *name;
        int handle;
        SelectionDrag::Input in;
        QRectF rect;
    };
    const Case cases[] = {
        {"bottom-right outward", 4, input({500, 400}), {100, 100, 400, 300}},
        {"top edge only moves minY", 1, input({999, 50}), {100, 50, 300, 250}},
        {"left edge only moves minX", 7, input({50, 999}), {50, 100, 350, 200}},
        {"bottom-right past the top-left turns over", 4, input({50, 60}), {50, 60, 50, 40}},
        {"right edge past the left edge turns over", 3, input({40, 0}), {40, 100, 60, 200}},
        {"Alt mirrors an edge about the centre", 3, input({450, 0}, false, true), {50, 100, 400, 200}},
        {"Alt mirrors a corner both ways", 4, input({450, 350}, false, true), {50, 50, 400, 300}},
        {"ratio on an edge keeps the centre", 5, input({0, 400}, false, false, 2.0), {-50, 100, 600, 300}},
        {"ratio on a side edge keeps the centre",
         3,
         input({500, 0}, false, false, 2.0),
         {100, 100, 400, 200}},
        {"ratio on a corner takes the larger extent",
         4,
         input({700, 320}, false, false, 1.0),
         {100, 100, 600, 600}},
        {"ratio keeps the opposite corner of the top-left handle",
         0,
         input({0, 50}, false, false, 1.0),
         {0, -100, 400, 400}},
        {"Shift keeps the pressed ratio", 2, input({700, 0}, true, false, {}, 1.5), {100, -100, 600, 400}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(SelectionDrag::resize(c.handle, R).shape(c.in), c.rect);
    }
}

TEST(SelectionDragTest, MoveSlidesAlongTheEdges)
{
    SelectionDrag::Input in = input({1400, 50});
    in.selection = QRectF(100, 100, 300, 200);
    expectRect(SelectionDrag::move({10, 10}).apply(in), {1140, 40, 300, 200});
    in.mouse = {0, 0};
    expectRect(SelectionDrag::move({10, 10}).apply(in), {0, 0, 300, 200});
}

TEST(SelectionDragTest, ResultIsOnThePixelGrid)
{
    SelectionDrag::Input in = input({300.3, 200.8});
    in.scale = 2;
    expectRect(SelectionDrag::create({100.2, 100.2}).apply(in), {100, 100, 200.5, 101});
}

TEST(SelectionDragTest, ArrowNudgesAreClampedToTheDisplay)
{
    struct Case
    {
        const char *name;
        QRectF selection;
        QPointF step;
        QRectF rect;
    };
    const Case cases[] = {
        {"right by one", {100, 100, 300, 200}, {1, 0}, {101, 100, 300, 200}},
        {"up by ten", {100, 100, 300, 200}, {0, -10}, {100, 90, 300, 200}},
        {"Shift-right at the right edge stays", {1140, 100, 300, 200}, {10, 0}, {1140, 100, 300, 200}},
        {"left beyond the edge stops at 0", {4, 100, 300, 200}, {-10, 0}, {0, 100, 300, 200}},
        {"down to the bottom edge", {100, 695, 300, 200}, {0, 10}, {100, 700, 300, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(SelectionDrag::nudged(c.selection, c.step, view), c.rect);
    }
}

} // namespace
} // namespace quillo
