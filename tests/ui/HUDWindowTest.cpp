// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HUDWindow.h"

#include "support/FakeWindowSystem.h"

#include <QPalette>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using Panel = WindowSystem::Panel;

// Flags no panel sets by itself, so that each place's answer shows on its own.
constexpr Qt::WindowFlags aboveCoverFlag = Qt::BypassWindowManagerHint;
constexpr Qt::WindowFlags clickThroughFlag = Qt::MaximizeUsingFullscreenGeometryHint;

TEST(HUDWindowTest, APanelTakesTheFlagsTheWindowSystemGivesItsPlace)
{
    const struct
    {
        const char *name;
        int level;
        bool ignoresMouse;
        bool acceptsKey;
        Qt::WindowFlags expected;
    } cases[] = {
        {"an ordinary panel", HUDWindow::status, false, false, {}},
        {"a click-through panel", HUDWindow::status, true, false, clickThroughFlag},
        {"clicks pass but keys are taken: not click-through", HUDWindow::status, true, true, {}},
        {"the bar above the overlay", HUDWindow::captureBar, false, true, aboveCoverFlag},
        {"a click-through panel above the overlay", HUDWindow::captureBar, true, false,
         aboveCoverFlag | clickThroughFlag},
        {"at the overlay's own level: not above it", HUDWindow::screenSaver, false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeWindowSystem windows;
        windows.panelFlagsOf = {{Panel::aboveCover, aboveCoverFlag}, {Panel::clickThrough, clickThroughFlag}};
        HUDWindow panel(QRect(10, 10, 120, 40), c.level, windows);
        panel.setIgnoresMouseEvents(c.ignoresMouse);
        panel.setAcceptsKey(c.acceptsKey);
        EXPECT_EQ(panel.windowFlags() & (aboveCoverFlag | clickThroughFlag), c.expected);
    }
}

TEST(HUDWindowTest, ShownPanelsAskToBeOmnipresentAndCompositedOnesLetClicksThroughTheirShadow)
{
    for (const bool compositor : {false, true}) {
        SCOPED_TRACE(compositor ? "compositor" : "none");
        test::FakeWindowSystem windows;
        windows.compositor = compositor;
        HUDWindow panel(QRect(10, 10, 120, 40), HUDWindow::status, windows);
        EXPECT_EQ(panel.isTranslucent(), compositor);
        panel.orderFront();
        ASSERT_TRUE(panel.windowHandle());
        EXPECT_EQ(windows.count(QStringLiteral("omnipresent"), panel.windowHandle()), 1);
        const QRegion glass(10, 5, 100, 30);
        panel.setContentShape(glass);
        EXPECT_EQ(windows.inputRegion, compositor ? glass : QRegion())
            << "without a compositor the window is cut to its glass instead";
    }
}

// A fade reaches the screen either way: as the window's opacity, or painted by the panel where no opacity
// can be set on a window (property animations included), and opaque again without any trace.
TEST(HUDWindowTest, AFadeIsPaintedWhereTheWindowCannotTakeAnOpacity)
{
    for (const bool windowOpacity : {true, false}) {
        SCOPED_TRACE(windowOpacity ? "window opacity" : "painted");
        test::FakeWindowSystem windows;
        windows.compositor = true;
        windows.windowOpacity = windowOpacity;
        HUDWindow panel(QRect(10, 10, 40, 20), HUDWindow::status, windows);
        auto *content = new QWidget;
        content->setAutoFillBackground(true);
        content->setPalette(QPalette(Qt::red));
        panel.setContentWidget(content);
        panel.setWindowOpacity(0.5);
        // A window's opacity is kept in 255 steps.
        EXPECT_NEAR(panel.property("windowOpacity").toDouble(), 0.5, 0.01);
        EXPECT_NEAR(panel.QWidget::windowOpacity(), windowOpacity ? 0.5 : 1.0, 0.01);
        const int alpha = panel.grab().toImage().pixelColor(20, 10).alpha();
        EXPECT_NEAR(alpha, windowOpacity ? 255 : 128, 2);
        panel.setProperty("windowOpacity", 1.0);
        EXPECT_EQ(panel.grab().toImage().pixelColor(20, 10).alpha(), 255);
        EXPECT_EQ(content->graphicsEffect(), nullptr);
    }
}

// Cut away, nothing of the panel shows with or without a compositor; back, it has the shape it had.
TEST(HUDWindowTest, ACutAwayPanelShowsNothingAndComesBackInItsShape)
{
    for (const bool compositor : {false, true}) {
        SCOPED_TRACE(compositor ? "compositor" : "none");
        test::FakeWindowSystem windows;
        windows.compositor = compositor;
        HUDWindow panel(QRect(10, 10, 120, 40), HUDWindow::status, windows);
        panel.setOpaqueShape(QRect(20, 5, 80, 30), 15);
        panel.orderFront();
        const QRegion shaped = panel.mask();
        panel.setCutAway(true);
        EXPECT_TRUE(panel.isVisible());
        EXPECT_FALSE(panel.mask().isEmpty()) << "an empty mask would be no mask: the whole panel";
        EXPECT_TRUE((panel.mask() & panel.rect()).isEmpty());
        panel.setCutAway(false);
        EXPECT_EQ(panel.mask(), shaped);
    }
}

} // namespace
} // namespace quillo
