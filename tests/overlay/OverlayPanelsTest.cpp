// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayPanels.h"
#include "overlay/FakeKeyMonitor.h"
#include "overlay/OverlayTestSupport.h"
#include "overlay/ScreenPicker.h"
#include "overlay/ScreenPickerView.h"
#include "overlay/TimerHUD.h"
#include "support/ManualScheduler.h"
#include "ui/HUDWindow.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::testDisplay;
using Picks = QList<std::optional<quint32>>;

struct PanelsFixture : test::SessionFixture
{
    explicit PanelsFixture(QList<DisplayInfo> shown = {testDisplay(1, 0, 1440, 900),
                                                       testDisplay(2, 1440, 1280, 720)})
        : SessionFixture(std::move(shown)), panels(environment())
    {
    }

    OverlayPanels::Environment environment()
    {
        OverlayPanels::Environment env;
        env.prefs = &prefs.overlay();
        env.scheduler = &scheduler;
        env.keyMonitor = &keys;
        env.windowSystem = &windowSystem;
        env.displays = &catalog;
        return env;
    }
    std::function<void(std::optional<DisplayInfo>)> recordPick(QString tag)
    {
        return [this, tag](std::optional<DisplayInfo> display) {
            picks << (display ? std::optional<quint32>(display->id) : std::nullopt);
            log << tag;
        };
    }
    void pressEscape()
    {
        QWidget widget;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }

    ManualScheduler scheduler;
    test::FakeKeyMonitor keys;
    OverlayPanels panels;
    Picks picks;
};

TEST(OverlayPanelsTest, AFlashStillFadingGoesWithThePanels)
{
    test::FakeWindowSystem windows;
    QPointer<HUDWindow> fading;
    {
        CaptureFlash flash(windows);
        fading = flash.show(QRectF(0, 0, 100, 80));
        ASSERT_TRUE(fading);
        EXPECT_TRUE(fading->isVisible());
    }
    EXPECT_FALSE(fading) << "no flash stays on screen after the application's panels are gone";
}

// Half way through the fade the flash shows half its colour, whether the window system fades the window or
// the panel paints the fade; a painted fade goes without an extra pass over the whole panel (an opacity
// effect), which held the interface thread, and the capture's file, for tens of milliseconds a frame.
TEST(OverlayPanelsTest, AFlashHalfFadedShowsHalfItsColour)
{
    for (const bool setsWindowOpacity : {true, false}) {
        SCOPED_TRACE(setsWindowOpacity ? "window opacity" : "painted fade");
        test::FakeWindowSystem windows;
        windows.compositor = true;
        windows.windowOpacity = setsWindowOpacity;
        CaptureFlash flash(windows);
        HUDWindow *panel = flash.show(QRectF(0, 0, 100, 80));
        ASSERT_TRUE(panel);
        auto *fade = panel->findChild<QVariantAnimation *>();
        ASSERT_TRUE(fade);
        fade->pause();
        fade->setCurrentTime(CaptureFlash::fadeMs / 2);
        const double strength = fade->currentValue().toDouble();
        ASSERT_GT(strength, 0.05);
        ASSERT_LT(strength, 0.95);
        EXPECT_FALSE(panel->contentWidget()->graphicsEffect());
        const int fullAlpha = Theme::flash().alpha();
        const QColor shown = panel->grab().toImage().pixelColor(50, 40);
        if (setsWindowOpacity) {
            EXPECT_NEAR(panel->QWidget::windowOpacity(), strength, 0.01);
            EXPECT_NEAR(shown.alpha(), fullAlpha, 2);
        } else {
            EXPECT_NEAR(panel->QWidget::windowOpacity(), 1.0, 0.01);
            EXPECT_NEAR(shown.alpha(), fullAlpha * strength, 2);
        }
    }
}

TEST(OverlayPanelsTest, WithoutDisplaysThePickerEndsAtOnceWithNone)
{
    PanelsFixture fixture(QList<DisplayInfo>{});
    fixture.panels.pickScreen(fixture.recordPick(QStringLiteral("done")));
    EXPECT_EQ(fixture.picks, Picks({std::nullopt}));
    EXPECT_TRUE(fixture.panels.picker()->panels().isEmpty());
    fixture.pressEscape();
    EXPECT_EQ(fixture.picks.size(), 1);
}

TEST(OverlayPanelsTest, ThePickerHandsBackTheClickedDisplayOnce)
{
    PanelsFixture fixture;
    fixture.underMouse = fixture.displays[1];
    fixture.panels.pickScreen(fixture.recordPick(QStringLiteral("done")));
    const QList<HUDWindow *> panels = fixture.panels.picker()->panels();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[1]->geometry(), QRect(1440, 0, 1280, 720));
    EXPECT_EQ(panels[0]->level(), HUDWindow::screenSaver);
    auto *view = static_cast<ScreenPickerView *>(panels[1]->contentWidget());
    EXPECT_DOUBLE_EQ(view->dimOpacity(), 0.40);

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(fixture.picks, Picks({2}));
    EXPECT_TRUE(fixture.panels.picker()->panels().isEmpty());
    fixture.pressEscape();
    EXPECT_EQ(fixture.picks, Picks({2})) << "a late Escape changes nothing";
}

TEST(OverlayPanelsTest, EscapeOrANewPickerEndsThePickerWithNone)
{
    PanelsFixture fixture;
    fixture.panels.pickScreen(fixture.recordPick(QStringLiteral("first")));
    fixture.panels.pickScreen(fixture.recordPick(QStringLiteral("second")));
    EXPECT_EQ(fixture.log, QStringList({"first"})) << "the first caller learns first";
    EXPECT_EQ(fixture.picks, Picks({std::nullopt}));
    EXPECT_EQ(fixture.panels.picker()->panels().size(), 2);
    fixture.pressEscape();
    EXPECT_EQ(fixture.log, QStringList({"first", "second"}));
    EXPECT_EQ(fixture.picks, Picks({std::nullopt, std::nullopt}));
}

TEST(OverlayPanelsTest, ANewCountdownCancelsTheRunningOneAndEachCompletesOnce)
{
    PanelsFixture fixture;
    QList<QString> completions;
    fixture.panels.startCountdown(3, fixture.displays[0],
                                  [&](bool ok) { completions << QStringLiteral("first %1").arg(ok); });
    fixture.scheduler.advance(1000);
    fixture.panels.startCountdown(1, fixture.displays[1],
                                  [&](bool ok) { completions << QStringLiteral("second %1").arg(ok); });
    EXPECT_EQ(completions, QStringList({"first 0"}));
    fixture.scheduler.advance(1000);
    EXPECT_EQ(completions, QStringList({"first 0", "second 1"}));
    fixture.panels.cancelCountdown();
    fixture.keys.pressEscape();
    EXPECT_EQ(completions.size(), 2);
    EXPECT_FALSE(fixture.panels.countdown()) << "a finished countdown is let go";
}

} // namespace
} // namespace quillo
