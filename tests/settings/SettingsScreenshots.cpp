// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the settings pages in both colour schemes for review, into <build>/screenshots.
#include "settings/OnboardingModel.h"
#include "settings/OnboardingWindowController.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsRootView.h"
#include "settings/SettingsWindowController.h"
#include "settings/SettingsWindows.h"
#include "settings/SwatchTile.h"
#include "support/FakeOnboardingShell.h"
#include "support/WaitUntil.h"
#include "ui/KitAppearance.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace quillo;
using namespace quillo::test;

namespace {

class SettingsScreenshots : public SettingsFixture
{
protected:
    // Past every selection ring's animation: each tile shows exactly selected or not.
    static void settle(QWidget *window)
    {
        const QList<SwatchTile *> tiles = window->findChildren<SwatchTile *>();
        EXPECT_TRUE(waitUntil([&tiles] {
            return std::all_of(tiles.begin(), tiles.end(), [](const SwatchTile *tile) {
                return tile->selection() == (tile->isSelected() ? 1.0 : 0.0);
            });
        }));
    }

    void SetUp() override
    {
        qputenv("QUILLO_REDUCE_MOTION", "1");
        QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    }
    void TearDown() override
    {
        qunsetenv("QUILLO_REDUCE_MOTION");
        Theme::setSchemeOverride(std::nullopt);
    }
};

TEST_F(SettingsScreenshots, EveryPageInBothSchemes)
{
    prefs->capture().setExportLocation(QDir::homePath() + QStringLiteral("/Pictures/Screenshots"));
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        KitAppearance appearance(nullptr);
        appearance.install();
        const QString suffix =
            scheme == Theme::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        auto owned = std::make_unique<FakeSettingsShell>();
        owned->version = QStringLiteral("1.0.0");
        owned->build = QStringLiteral("1");
        // As in a build without them: their controls greyed, with their notes.
        for (const SettingsShell::Subsystem missing :
             {SettingsShell::Subsystem::history, SettingsShell::Subsystem::uploads,
              SettingsShell::Subsystem::recording, SettingsShell::Subsystem::videoEditor,
              SettingsShell::Subsystem::askClaude})
            owned->service(missing).setAvailable(false);
        owned->updatesPossible = false;
        SettingsWindows windows({*prefs, *store, scheduler, std::move(owned), nullptr});
        for (SettingsTab tab : {SettingsTab::general, SettingsTab::wallpaper, SettingsTab::shortcuts,
                                SettingsTab::screenshots, SettingsTab::annotate, SettingsTab::recording,
                                SettingsTab::advanced, SettingsTab::about, SettingsTab::cloud}) {
            windows.showSettings(tab);
            SettingsWindowController *window = windows.settingsWindow();
            window->resize(SettingsWindowController::initialSize);
            QApplication::processEvents();
            settle(window);
            const QString name =
                QStringLiteral("%1/settings-%2-%3.png")
                    .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR), settingsTabRawValue(tab), suffix);
            EXPECT_TRUE(window->grab().save(name)) << name.toStdString();
        }
        // The foot of the General page: the after-capture matrix.
        windows.showSettings(SettingsTab::general);
        QApplication::processEvents();
        QScrollBar *scroll = windows.settingsWindow()->rootView()->scrollArea()->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        QApplication::processEvents();
        windows.settingsWindow()->grab().save(QStringLiteral("%1/settings-general-after-capture-%2.png")
                                                  .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR), suffix));
        // The foot of the Advanced page: history, greyed with its note.
        windows.showSettings(SettingsTab::advanced);
        QApplication::processEvents();
        scroll = windows.settingsWindow()->rootView()->scrollArea()->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        QApplication::processEvents();
        windows.settingsWindow()->grab().save(QStringLiteral("%1/settings-advanced-history-%2.png")
                                                  .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR), suffix));
        // The custom-image source shows its extra row.
        prefs->backgrounds().setWallpaperMode(WallpaperMode::custom);
        windows.showSettings(SettingsTab::wallpaper);
        QApplication::processEvents();
        settle(windows.settingsWindow());
        windows.settingsWindow()->grab().save(QStringLiteral("%1/settings-wallpaper-custom-%2.png")
                                                  .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR), suffix));
        prefs->backgrounds().setWallpaperMode(WallpaperMode::desktop);
    }
}

TEST_F(SettingsScreenshots, EveryOnboardingStepInBothSchemes)
{
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        KitAppearance appearance(nullptr);
        appearance.install();
        auto onboarding = std::make_unique<FakeOnboardingShell>();
        FakeOnboardingShell *fake = onboarding.get();
        fake->conflict = true;
        fake->competitor = true;
        SettingsWindows windows(
            {*prefs, *store, scheduler, std::make_unique<FakeSettingsShell>(), std::move(onboarding)});
        const QString suffix =
            scheme == Theme::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const auto shoot = [&](OnboardingStep step, const QString &name) {
            windows.showOnboarding(step);
            // Past the pop of the header and the fade of the step.
            QTest::qWait(400);
            const QString path = QStringLiteral("%1/onboarding-%2-%3.png")
                                     .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR), name, suffix);
            EXPECT_TRUE(windows.onboardingWindow()->grab().save(path)) << path.toStdString();
        };
        shoot(OnboardingStep::welcome, QStringLiteral("welcome"));
        fake->granted[0] = false;
        fake->requested[0] = true;
        shoot(OnboardingStep::permissions, QStringLiteral("permissions-pending"));
        fake->granted[0] = true;
        shoot(OnboardingStep::permissions, QStringLiteral("permissions"));
        shoot(OnboardingStep::systemShortcuts, QStringLiteral("system-shortcuts"));
        shoot(OnboardingStep::shortcut, QStringLiteral("shortcut"));
        shoot(OnboardingStep::afterCapture, QStringLiteral("after-capture"));
        windows.onboardingWindow()->hide();
    }
}

} // namespace
