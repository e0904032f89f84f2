// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// In a real Wayland session (scripts/wl-session.sh): our panels hidden, shown again and disposed while they
// paint, as cards, toasts and the flash do at the end of their animations.
#include "platform/wayland/OwnPanels.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "support/WaitUntil.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quillo;
using quillo::test::waitUntil;

namespace {

// Repaints itself every few milliseconds, so that a frame of its panel is nearly always on its way.
class Busy : public QWidget
{
public:
    explicit Busy(QWidget *parent) : QWidget(parent)
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { update(); });
        timer->start(3);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromHsv(m_hue++ % 360, 180, 200));
    }

private:
    int m_hue = 0;
};

class FrameGapTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), "wayland"); }

    HUDWindow *shownPanel(int index)
    {
        auto *panel = new HUDWindow(QRect(40 * index, 40 * index, 160, 90), HUDWindow::status, windows);
        panel->setContentWidget(new Busy(panel));
        panel->orderFront(); // also lists it among the panels hidden for a still
        return panel;
    }

    OwnPanels ownPanels;
    WaylandWindowSystem windows{ownPanels, nullptr};
};

// Qt's Wayland client aborts the program when a window goes while the compositor's answer to its last frame
// is being handled on Qt's frame thread; the steps come every 2 ms, so many land on such a frame.
TEST_F(FrameGapTest, PanelsHiddenShownAndDisposedWhilePaintingLeaveTheProgramRunning)
{
    QList<QPointer<HUDWindow>> panels;
    for (int i = 0; i < 8; ++i)
        panels.append(shownPanel(i));
    QRandomGenerator random(20261218);
    int steps = 0;
    int stillsAsked = 0;
    int stills = 0;
    QTimer stepper;
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        ++steps;
        const int index = random.bounded(int(panels.size()));
        HUDWindow *panel = panels[index];
        switch (random.bounded(8)) {
        case 0: // a card or toast at the end of its fade
            disposeLater(panel);
            panels[index] = shownPanel(index);
            break;
        case 1: // a still: every panel out of it, then back
            ++stillsAsked;
            ownPanels.hideShown([&stills](QList<QPointer<QWindow>> hidden) {
                ++stills;
                OwnPanels::showAgain(hidden);
            });
            break;
        default:
            if (panel && panel->isVisible())
                panel->orderOut();
            else if (panel)
                panel->orderFront();
        }
    });
    stepper.start(2);
    EXPECT_TRUE(waitUntil([&] { return steps >= 6000; }, 120000)) << steps;
    stepper.stop();
    EXPECT_TRUE(waitUntil([&] { return stills == stillsAsked; })) << stills << " of " << stillsAsked;
    EXPECT_GT(stills, 0);

    // Each panel still goes out of sight when asked, and a disposed one is deleted.
    for (const QPointer<HUDWindow> &panel : std::as_const(panels)) {
        if (panel)
            panel->orderOut();
    }
    const auto shown = [&] {
        QStringList names;
        for (qsizetype i = 0; i < panels.size(); ++i) {
            if (panels[i] && panels[i]->isVisible())
                names << QStringLiteral("%1 (exposed %2)").arg(i).arg(panels[i]->windowHandle()->isExposed());
        }
        return names.join(u',').toStdString();
    };
    EXPECT_TRUE(waitUntil([&] {
        return std::none_of(panels.cbegin(), panels.cend(),
                            [](const QPointer<HUDWindow> &panel) { return panel && panel->isVisible(); });
    })) << shown();
    QPointer<HUDWindow> disposed = panels.first();
    disposeLater(disposed.data());
    EXPECT_TRUE(waitUntil([&] { return disposed.isNull(); }));
    qDeleteAll(panels);
}

// The waits themselves: an orderOut waits for its moment and is void once the panel is ordered front
// again; a panel ordered out while out of a still stays hidden; a panel destroyed while the panels leave a
// still does not hold the still up.
TEST_F(FrameGapTest, AHideWaitsForItsMomentAndALaterShowWins)
{
    std::unique_ptr<HUDWindow> panel(shownPanel(0));
    ASSERT_TRUE(waitUntil([&] { return panel->windowHandle()->isExposed(); }));

    panel->orderOut();
    panel->orderFront();
    // A later wait on the same window ends with or after the first.
    bool passed = false;
    windows.betweenFrames(panel->windowHandle(), [&] { passed = true; });
    EXPECT_FALSE(passed) << "a painting panel's moment comes with a later frame";
    ASSERT_TRUE(waitUntil([&] { return passed; }));
    EXPECT_TRUE(panel->isVisible()) << "shown again before its hide's moment came";

    // Ordered out while out of a still: it stays out once the still is taken, and still obeys afterwards.
    std::unique_ptr<HUDWindow> toast(shownPanel(1));
    std::optional<QList<QPointer<QWindow>>> hidden;
    ownPanels.hideShown([&](QList<QPointer<QWindow>> windows) { hidden = windows; });
    ASSERT_TRUE(waitUntil([&] { return hidden.has_value(); }));
    EXPECT_EQ(hidden->size(), 2);
    EXPECT_FALSE(toast->windowHandle()->isExposed());
    toast->orderOut();
    ASSERT_TRUE(waitUntil([&] { return !toast->isVisible(); }));
    OwnPanels::showAgain(*hidden);
    EXPECT_FALSE(toast->isVisible());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(waitUntil([&] { return panel->windowHandle()->isExposed(); })) << "the other panel is back";
    toast->orderFront();
    ASSERT_TRUE(waitUntil([&] { return toast->windowHandle()->isExposed(); }));
    toast->orderOut();
    EXPECT_TRUE(waitUntil([&] { return !toast->isVisible(); })) << "a hide after the still works";

    // A panel destroyed while it waits to leave the still does not hold the still up.
    hidden.reset();
    ownPanels.hideShown([&](QList<QPointer<QWindow>> windows) { hidden = windows; });
    EXPECT_FALSE(hidden.has_value());
    panel.reset();
    ASSERT_TRUE(waitUntil([&] { return hidden.has_value(); }, 5000)) << "a destroyed panel held the still up";
    ASSERT_EQ(hidden->size(), 1);
    EXPECT_TRUE(hidden->first().isNull());
}

} // namespace
