// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the settings pages in both colour schemes for review, into <build>/screenshots.
#include "settings/SettingsFixture.h"
#include "settings/SettingsRootView.h"
#include "settings/SettingsWindowController.h"
#include "settings/SettingsWindows.h"
#include "ui/KitAppearance.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>

using namespace quillo;
using namespace quillo::test;

namespace {

class SettingsScreenshots : public SettingsFixture
{
protected:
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
        KitAppearance appearance;
        appearance.install();
        auto owned = std::make_unique<FakeSettingsShell>();
        owned->version = QStringLiteral("1.0.0");
        owned->build = QStringLiteral("1");
        SettingsWindows windows({*prefs, *store, scheduler, std::move(owned)});
        for (SettingsTab tab :
             {SettingsTab::general, SettingsTab::wallpaper, SettingsTab::about, SettingsTab::cloud}) {
            windows.showSettings(tab);
            SettingsWindowController *window = windows.settingsWindow();
            window->resize(SettingsWindowController::initialSize);
            QApplication::processEvents();
            const QString name = QStringLiteral("%1/settings-%2-%3.png")
                                     .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR), settingsTabRawValue(tab),
                                          scheme == Theme::Scheme::dark ? u"dark" : u"light");
            EXPECT_TRUE(window->grab().save(name)) << name.toStdString();
        }
        // The custom-image source shows its extra row.
        prefs->backgrounds().setWallpaperMode(WallpaperMode::custom);
        windows.showSettings(SettingsTab::wallpaper);
        QApplication::processEvents();
        windows.settingsWindow()->grab().save(QStringLiteral("%1/settings-wallpaper-custom-%2.png")
                                                  .arg(QStringLiteral(QUILLO_SCREENSHOT_DIR),
                                                       scheme == Theme::Scheme::dark ? u"dark" : u"light"));
        prefs->backgrounds().setWallpaperMode(WallpaperMode::desktop);
    }
}

} // namespace
