// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/CardFlight.h"
#include "core/WindowRole.h"
#include "delivery/DeliveryTestSupport.h"
#include "ui/HUDWindow.h"

#include <QGuiApplication>
#include <QScreen>

using namespace quillo;
using namespace quillo::test;

namespace {

WindowRole roleOf(const QWidget &window)
{
    return WindowRole(window.property(windowRoleProperty).toInt());
}

} // namespace

// The window a capture flies in is kept ready out of sight between flights, display-sized so that the next
// flight's first frame needs neither a new window nor a new paint buffer; idle, it keeps only a small one.
TEST(CardFlight, KeepsOneWindowReadyOutOfSightAndShrinksItWhenIdle)
{
    FakeWindowSystem windows;
    constexpr int idleMs = 600;
    CardFlight flight(windows, idleMs);
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    const QRect card(display.right() - 250, display.bottom() - 150, 200, 100);
    const auto outOfSight = [&display](const QWidget &window) {
        return window.isVisible() && !window.geometry().intersects(display);
    };

    flight.prepare(display);
    const QPointer<HUDWindow> kept = flight.keptWindow();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(outOfSight(*kept));
    EXPECT_EQ(kept->size(), display.size());
    EXPECT_EQ(roleOf(*kept), WindowRole::other);

    QImage image(display.size(), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    int landed = 0;
    flight.fly(image, display, card, display, [&] { ++landed; });
    // The kept window flies, on screen at once; a second flight meanwhile gets a window of its own.
    EXPECT_EQ(flight.keptWindow(), nullptr);
    EXPECT_EQ(kept->geometry(), display);
    EXPECT_EQ(roleOf(*kept), WindowRole::hud);
    flight.fly(image, display, card, display, [&] { ++landed; });
    QPointer<HUDWindow> second;
    for (HUDWindow *panel : HUDWindow::visiblePanels()) {
        if (panel != kept && panel->geometry().intersects(display))
            second = panel;
    }
    ASSERT_TRUE(second);

    ASSERT_TRUE(eventually([&] { return landed == 2 && !second; }));
    EXPECT_EQ(flight.keptWindow(), kept.data());
    EXPECT_TRUE(outOfSight(*kept));
    EXPECT_EQ(kept->size(), display.size());
    EXPECT_EQ(roleOf(*kept), WindowRole::other);

    ASSERT_TRUE(eventually([&] { return kept->width() * kept->height() < 100; }));
    EXPECT_EQ(flight.keptWindow(), kept.data());
    EXPECT_TRUE(outOfSight(*kept));
}
