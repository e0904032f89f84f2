// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/DisplayInfo.h"
#include "capture/ScreenCatalog.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace quillo;

TEST(DisplayInfoPixelAligned, SnapsEdgesToThePixelGrid)
{
    struct Case
    {
        const char *name;
        QRectF rect;
        double scale;
        QRectF expected;
    } cases[] = {
        {"whole points at 1x unchanged", {10, 20, 30, 40}, 1, {10, 20, 30, 40}},
        {"quarter point at 2x rounds up", {10.25, 0, 5, 5}, 2, {10.5, 0, 5, 5}},
        {"just below a quarter rounds down", {10.24, 0, 5, 5}, 2, {10.0, 0, 5, 5}},
        {"halves go away from zero", {0.5, -0.5, 1, 1}, 1, {1, -1, 1, 2}},
        {"negative coordinates", {-10.75, -3.2, 2.5, 1.4}, 2, {-11, -3, 2.5, 1}},
        {"zero size becomes one pixel", {3.3, 4.4, 0, 0}, 2, {3.5, 4.5, 0.5, 0.5}},
        {"thinner than a pixel at 1x", {7.1, 8, 0.2, 10}, 1, {7, 8, 1, 10}},
        {"fractional scale", {1, 1, 10, 10}, 1.5, {4.0 / 3, 4.0 / 3, 10, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF aligned = DisplayInfo::pixelAligned(c.rect, c.scale);
        EXPECT_DOUBLE_EQ(aligned.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(aligned.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(aligned.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(aligned.height(), c.expected.height());
    }
}

TEST(DisplayInfoPixelAligned, NeighboursStillShareTheirEdge)
{
    for (const double scale : {1.0, 1.25, 2.0, 3.0}) {
        const QRectF left = DisplayInfo::pixelAligned({0.3, 0, 10.37, 5}, scale);
        const QRectF right = DisplayInfo::pixelAligned({10.67, 0, 4.1, 5}, scale);
        EXPECT_DOUBLE_EQ(left.right(), right.left()) << "scale " << scale;
    }
}

TEST(DisplayInfo, EqualityIgnoresScreenAndName)
{
    DisplayInfo a{7, nullptr, QRectF(0, 0, 100, 50), 2, QStringLiteral("DP-1")};
    DisplayInfo b = a;
    b.name = QStringLiteral("renamed");
    EXPECT_EQ(a, b);
    for (auto change : {+[](DisplayInfo &d) { d.id = 8; }, +[](DisplayInfo &d) { d.frame.moveLeft(1); },
                        +[](DisplayInfo &d) { d.scale = 1; }}) {
        DisplayInfo c = a;
        change(c);
        EXPECT_FALSE(a == c);
    }
}

TEST(ScreenCatalog, IdsAreStableNonZeroAndDistinct)
{
    EXPECT_EQ(ScreenCatalog::displayID("DP-1"), ScreenCatalog::displayID("DP-1"));
    EXPECT_NE(ScreenCatalog::displayID("DP-1"), ScreenCatalog::displayID("DP-2"));
    EXPECT_NE(ScreenCatalog::displayID(""), 0u);
    EXPECT_NE(ScreenCatalog::displayID("L"), ScreenCatalog::displayID("R"));
}

TEST(ScreenCatalog, OffscreenHasOneDisplayThatTakesEveryStrayPoint)
{
    const QList<DisplayInfo> displays = ScreenCatalog::displays();
    ASSERT_EQ(displays.size(), QGuiApplication::screens().size());
    ASSERT_FALSE(displays.isEmpty());
    EXPECT_EQ(displays.first().screen, QGuiApplication::primaryScreen());
    EXPECT_EQ(ScreenCatalog::displayAt({-5000, -5000}), displays.first());
    EXPECT_EQ(ScreenCatalog::display(displays.first().id), displays.first());
    EXPECT_FALSE(ScreenCatalog::display(displays.first().id + 1));
    EXPECT_EQ(ScreenCatalog::primaryScreenHeight(), displays.first().frame.height());
}
