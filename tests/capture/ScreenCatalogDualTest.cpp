// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ScreenCatalog.h"
#include "capture/ScreenDisplayCatalog.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11WindowSystem.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace quillo;

// Runs on an X server split into two monitors: "L" 1920x1080+0+0 (primary) and "R" 1280x720+1920+0.
// With QT_SCREEN_SCALE_FACTORS="L=2;R=1" the same monitors report L at scale 2 in points.
namespace {

double scaleOfL()
{
    return qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS").contains(QLatin1String("L=2")) ? 2 : 1;
}

} // namespace

TEST(ScreenCatalogDual, ListsBothMonitorsPrimaryFirst)
{
    const QList<DisplayInfo> displays = ScreenCatalog::displays();
    ASSERT_EQ(displays.size(), 2);
    const double s = scaleOfL();
    EXPECT_EQ(displays[0].screen->name(), "L");
    EXPECT_EQ(displays[0].name, "L");
    EXPECT_EQ(displays[1].name, "R");
    EXPECT_EQ(displays[0].frame, QRectF(0, 0, 1920 / s, 1080 / s));
    EXPECT_EQ(displays[0].scale, s);
    EXPECT_EQ(displays[1].screen->name(), "R");
    EXPECT_EQ(displays[1].frame, QRectF(1920, 0, 1280, 720));
    EXPECT_EQ(displays[1].scale, 1);
    EXPECT_NE(displays[0].id, displays[1].id);
    EXPECT_EQ(ScreenCatalog::displays()[0].id, displays[0].id) << "ids are stable between calls";
    EXPECT_EQ(ScreenCatalog::primaryScreenHeight(), 1080 / s);

    EXPECT_EQ(ScreenCatalog::display(displays[1].id), displays[1]);
    EXPECT_EQ(ScreenCatalog::display(displays[0].id), displays[0]);
    EXPECT_FALSE(ScreenCatalog::display(displays[0].id ^ displays[1].id ^ 1));
}

TEST(ScreenCatalogDual, DisplayUnderTheMouse)
{
    const QList<DisplayInfo> displays = ScreenCatalog::displays();
    ASSERT_EQ(displays.size(), 2);
    const double s = scaleOfL();
    struct Case
    {
        const char *name;
        QPoint pointer;
        int expected;
    } cases[] = {
        {"middle of L", QPoint(int(900 / s), int(500 / s)), 0},
        {"middle of R", QPoint(2500, 300), 1},
        {"first column of R", QPoint(1920, 0), 1},
        {"below R, outside both", QPoint(2500, 900), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Under scale factors Qt maps a point outside every screen through the primary screen's factor,
        // so the pointer cannot be put there in points; the catalogue's own rule is checked directly.
        if (s != 1 && c.expected == 0 && c.pointer.x() >= 1920) {
            EXPECT_EQ(ScreenCatalog::displayAt(c.pointer)->id, displays[0].id);
            continue;
        }
        QCursor::setPos(c.pointer);
        ASSERT_EQ(QCursor::pos(), c.pointer) << "the X server moved the pointer";
        X11WindowSystem windowSystem;
        const ScreenDisplayCatalog catalog(&windowSystem, nullptr, X11Platform::capabilities());
        const auto under = catalog.displayUnderPointer();
        ASSERT_TRUE(under);
        EXPECT_EQ(under->id, displays[c.expected].id);
    }
}

TEST(ScreenCatalogDual, PixelAlignedUsesEachDisplaysScale)
{
    const QList<DisplayInfo> displays = ScreenCatalog::displays();
    ASSERT_EQ(displays.size(), 2);
    const QRectF selection(10.25, 20.75, 100.3, 50.5);
    const QRectF onR = displays[1].pixelAligned(selection);
    EXPECT_EQ(onR, QRectF(10, 21, 101, 50));
    const QRectF onL = displays[0].pixelAligned(selection);
    EXPECT_EQ(onL, displays[0].scale == 2 ? QRectF(10.5, 21, 100, 50.5) : onR);
}
