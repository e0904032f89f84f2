// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the Shortcuts, Quick Access, Screenshots, Annotate, Recording and Advanced pages in the
// settings window, light and dark, to <build>/screenshots/ for review. Each page is drawn at its full
// height so that nothing below the fold is missed.
#include "core/Preferences.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsRootView.h"
#include "settings/SettingsWindowController.h"
#include "settings/SettingsWindows.h"
#include "shell/GlobalShortcuts.h"
#include "shell/ShortcutSettingsService.h"
#include "shell/SystemShortcutChecker.h"
#include "support/FakeDesktopSettings.h"
#include "ui/KitAppearance.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

using namespace quillo;
using namespace quillo::test;

namespace {

TEST_F(SettingsFixture, PagesOfTheSettingsWindowLightAndDark)
{
    FakeDesktopSettings desktop;
    DesktopShortcutTable table;
    table.add(30, {KeyChord{Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier}});
    desktop.shortcuts = table;
    KitAppearance appearance(&desktop);
    appearance.install();

    GlobalShortcuts shortcuts(*store, nullptr);
    SystemShortcutChecker checker(shortcuts, &desktop, nullptr);
    ShortcutSettingsService service(shortcuts, checker, &desktop);
    auto owned = std::make_unique<FakeSettingsShell>();
    owned->shortcutService = &service;
    owned->recognition = {QStringLiteral("en-US"), QStringLiteral("de")};
    FilingRule rule;
    rule.contains = QStringLiteral("Terminal");
    rule.folder = QDir::homePath() + QStringLiteral("/Pictures/Terminal shots");
    prefs->capture().setFilingRules({rule, FilingRule{}});
    SettingsWindows windows({*prefs, *store, scheduler, std::move(owned), nullptr});
    ASSERT_TRUE(windows.showSettings(SettingsTab::shortcuts));
    SettingsWindowController &window = *windows.settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    for (bool dark : {false, true}) {
        desktop.dark = dark;
        desktop.announce();
        for (SettingsTab tab : {SettingsTab::shortcuts, SettingsTab::quickAccess, SettingsTab::screenshots,
                                SettingsTab::annotate, SettingsTab::recording, SettingsTab::advanced}) {
            const QString name =
                QStringLiteral("settings-%1-%2.png")
                    .arg(settingsTabRawValue(tab), dark ? QStringLiteral("dark") : QStringLiteral("light"));
            SCOPED_TRACE(name.toStdString());
            window.router().setTab(tab);
            window.resize(SettingsWindowController::initialSize);
            QCoreApplication::processEvents();
            const int pageHeight = window.rootView()->page()->sizeHint().height();
            window.resize(SettingsWindowController::initialSize.width(), std::max(600, pageHeight + 120));
            QCoreApplication::processEvents();
            EXPECT_FALSE(window.rootView()->page()->findChildren<QWidget *>().isEmpty());
            EXPECT_TRUE(window.grab().save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/") + name));
        }
    }
}

} // namespace
