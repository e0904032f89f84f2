// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/QuickAccessLayout.h"

#include <gtest/gtest.h>

using namespace quillo;

TEST(QuickAccessLayout, CardSizeFollowsWidthIndexAndAspect)
{
    struct Case
    {
        const char *name;
        QSizeF pixels;
        double scale;
        qint64 sizeIndex;
        QSizeF expected;
    } cases[] = {
        {"wide half-height at index 1", {1000, 500}, 1, 1, {200, 100}},
        {"same in pixels at scale 2", {2000, 1000}, 2, 1, {200, 100}},
        {"index 0", {1000, 500}, 1, 0, {160, 80}},
        {"index 2", {1000, 500}, 1, 2, {250, 125}},
        {"index clamped below", {1000, 500}, 1, -3, {160, 80}},
        {"index clamped above", {1000, 500}, 1, 9, {250, 125}},
        {"ten times higher than wide", {100, 1000}, 1, 1, {200, 160}},
        {"very wide", {4000, 100}, 1, 1, {200, 60}},
        {"exactly 60 high", {1000, 300}, 1, 1, {200, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuickAccessLayout::cardSize(c.pixels, c.scale, c.sizeIndex), c.expected);
    }
}

TEST(QuickAccessLayout, NewestCardSitsInTheCornerAndOlderOnesMoveAway)
{
    const QRectF visible(100, 50, 1000, 800);         // right 1100, bottom 850
    const QList<QSizeF> cards{{200, 100}, {200, 60}}; // oldest first
    struct Case
    {
        const char *name;
        QAPosition position;
        QRectF newestCard;
        QRectF olderCard;
    } cases[] = {
        {"bottom right", QAPosition::bottomRight, {876, 766, 200, 60}, {876, 656, 200, 100}},
        {"bottom left", QAPosition::bottomLeft, {124, 766, 200, 60}, {124, 656, 200, 100}},
        {"top right", QAPosition::topRight, {876, 74, 200, 60}, {876, 144, 200, 100}},
        {"top left", QAPosition::topLeft, {124, 74, 200, 60}, {124, 144, 200, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QRectF> frames = QuickAccessLayout::frames(cards, visible, c.position);
        ASSERT_EQ(frames.size(), 2);
        EXPECT_EQ(QuickAccessLayout::cardRect(frames[1]), c.newestCard);
        EXPECT_EQ(QuickAccessLayout::cardRect(frames[0]), c.olderCard);
        EXPECT_EQ(frames[1].size(), c.newestCard.size() + QSizeF(44, 44));
    }
}

TEST(QuickAccessLayout, SelectionBarSitsBesideTheStack)
{
    const QRectF panels(500, 300, 244, 300); // cards from (522, 322) to (722, 578)
    const QSizeF bar(180, 50);
    EXPECT_EQ(QuickAccessLayout::selectionBar(panels, bar, QAPosition::bottomRight),
              QRectF(512, 322 - 4 - 50, 180, 50));
    EXPECT_EQ(QuickAccessLayout::selectionBar(panels, bar, QAPosition::topLeft),
              QRectF(512, 578 + 4, 180, 50));
}

TEST(QuickAccessLayout, OnlyASwipeOfMoreThanSixtyPointsTowardTheEdgeDismisses)
{
    struct Case
    {
        const char *name;
        double offset;
        QAPosition position;
        bool dismisses;
    } cases[] = {
        {"61 right at a right corner", 61, QAPosition::bottomRight, true},
        {"60 right at a right corner", 60, QAPosition::bottomRight, false},
        {"61 left at a right corner", -61, QAPosition::topRight, false},
        {"61 left at a left corner", -61, QAPosition::bottomLeft, true},
        {"200 right at a left corner", 200, QAPosition::topLeft, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuickAccessLayout::swipeDismisses(c.offset, c.position), c.dismisses);
    }
}

TEST(QuickAccessLayout, DismissedPanelsSlideTowardTheirEdge)
{
    const QRectF panel(800, 600, 244, 144);
    EXPECT_DOUBLE_EQ(QuickAccessLayout::slidOut(panel, QAPosition::bottomRight).left(), 800 + 1.3 * 244);
    EXPECT_DOUBLE_EQ(QuickAccessLayout::slidOut(panel, QAPosition::topLeft).left(), 800 - 1.3 * 244);
}
