// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11DisplayGeometry.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using Display = X11DisplayGeometry::Display;

// Monitors L 1920 x 1080 at the root's origin and R 1280 x 720 right of it, as Qt reports them in points.
QList<Display> monitors(double scaleL, double scaleR)
{
    return {{QStringLiteral("L"), QRectF(0, 0, 1920 / scaleL, 1080 / scaleL), scaleL},
            {QStringLiteral("R"), QRectF(1920, 0, 1280 / scaleR, 720 / scaleR), scaleR}};
}

TEST(X11DisplayGeometry, DisplaysLieOnTheirMonitorsRootPixels)
{
    struct Row
    {
        const char *name;
        double scaleL, scaleR;
    };
    const Row rows[] = {
        {"no scaling", 1, 1},
        {"left display at scale 2", 2, 1},
        {"right display at scale 2, not at the origin", 1, 2},
        {"both at scale 1.5", 1.5, 1.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<Display> displays = monitors(row.scaleL, row.scaleR);
        EXPECT_EQ(X11DisplayGeometry::rootPixels(displays[0]), QRect(0, 0, 1920, 1080));
        EXPECT_EQ(X11DisplayGeometry::rootPixels(displays[1]), QRect(1920, 0, 1280, 720));
    }
}

TEST(X11DisplayGeometry, RootPixelsBecomePointsOfTheDisplayHoldingTheirCentre)
{
    struct Row
    {
        const char *name;
        double scaleR;
        QRect pixels;
        QRectF points;
        const char *display; // empty: on none
    };
    const Row rows[] = {
        {"window on L", 2, {100, 100, 300, 200}, {100, 100, 300, 200}, "L"},
        {"window on R at scale 2", 2, {2000, 100, 200, 100}, {1960, 50, 100, 50}, "R"},
        {"window on R at scale 1", 1, {2000, 100, 200, 100}, {2000, 100, 200, 100}, "R"},
        {"across the seam, centre on R", 2, {1900, 0, 100, 100}, {1910, 0, 50, 50}, "R"},
        {"below R, off every display", 2, {2000, 900, 100, 100}, {2000, 900, 100, 100}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<Display> displays = monitors(1, row.scaleR);
        EXPECT_EQ(X11DisplayGeometry::toPoints(row.pixels, displays), row.points);
        const auto at = X11DisplayGeometry::displayAt(row.pixels, displays);
        EXPECT_EQ(at ? at->name : QString(), QString::fromLatin1(row.display));
    }
    EXPECT_EQ(X11DisplayGeometry::find(monitors(1, 1), QStringLiteral("R"))->frame.x(), 1920);
    EXPECT_FALSE(X11DisplayGeometry::find(monitors(1, 1), QStringLiteral("HDMI-9")));
}

} // namespace
} // namespace quillo
