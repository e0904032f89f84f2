// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingRegion.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

struct SnapCase
{
    const char *name;
    double scale;
    QRectF area;
    std::optional<QSizeF> expected; // points; none: refused
};

TEST(RecordingRegionTest, SnapsToEvenPixelsAndRefusesSmallRegions)
{
    const SnapCase cases[] = {
        {"31 pixels at scale 2 become 30: under 16 points", 2, {0, 0, 15.5, 40}, std::nullopt},
        {"16 x 16 points are accepted", 2, {10, 10, 16, 16}, QSizeF(16, 16)},
        {"17 x 17 at scale 1 become 16 x 16", 1, {3, 4, 17, 17}, QSizeF(16, 16)},
        {"201 pixels at scale 2 become 200", 2, {0, 0, 100.5, 50}, QSizeF(100, 50)},
        {"101 points at scale 1 become 100", 1, {0, 0, 101, 60}, QSizeF(100, 60)},
        {"a short side alone refuses", 1, {0, 0, 400, 15}, std::nullopt},
    };
    for (const SnapCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRectF> snapped = RecordingRegion::snapped(c.area, c.scale);
        ASSERT_EQ(snapped.has_value(), c.expected.has_value());
        if (!snapped)
            continue;
        EXPECT_EQ(snapped->size(), *c.expected);
        EXPECT_EQ(snapped->topLeft(), c.area.topLeft());
        const QSize pixels = RecordingRegion::outputSize(*snapped, c.scale);
        EXPECT_EQ(pixels.width() % 2, 0);
        EXPECT_EQ(pixels.height() % 2, 0);
    }
}

// A drag from corner to corner ends on the display's last pixel: it records the whole display.
TEST(RecordingRegionTest, EdgesWithinAPixelOfTheDisplaysReachIt)
{
    struct Case
    {
        const char *name;
        double scale;
        QRectF area;
        QRectF expected;
    };
    const QSizeF display(1920, 1080);
    const Case cases[] = {
        {"corner to last pixel", 1, {0, 0, 1919, 1079}, {0, 0, 1920, 1080}},
        {"from the second pixel", 1, {1, 1, 1918, 1078}, {0, 0, 1920, 1080}},
        {"at scale 2 half a point is a pixel", 2, {0.5, 0, 959, 539.5}, {0, 0, 960, 540}},
        {"two pixels short stays", 1, {2, 0, 1916, 1077}, {2, 0, 1916, 1077}},
        {"inside the display stays", 1, {100, 100, 640, 480}, {100, 100, 640, 480}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF size = c.scale == 1 ? display : display / c.scale;
        EXPECT_EQ(RecordingRegion::reachingEdges(c.area, size, c.scale), c.expected);
    }
}

TEST(RecordingRegionTest, DisplayPixelsScaleTheOriginAndSize)
{
    EXPECT_EQ(RecordingRegion::displayPixels(QRectF(10.5, 20, 100, 50), 2), QRect(21, 40, 200, 100));
    EXPECT_EQ(RecordingRegion::displayPixels(QRectF(7, 9, 64, 32), 1), QRect(7, 9, 64, 32));
}

} // namespace
} // namespace quillo
