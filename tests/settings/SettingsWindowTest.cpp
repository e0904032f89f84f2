// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window and the building blocks every page is made of.
#include "settings/SettingBinding.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsRootView.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsSidebar.h"
#include "settings/SettingsText.h"
#include "settings/SettingsWindowController.h"
#include "settings/SettingsWindows.h"
#include "settings/ToggleRow.h"
#include "ui/HToggle.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace quillo;
using namespace quillo::test;

namespace {

TEST(SettingsTabTest, RawValuesRoundTripAndNothingElseMakesATab)
{
    for (SettingsTab tab : allSettingsTabs) {
        SCOPED_TRACE(settingsTabRawValue(tab).toStdString());
        EXPECT_EQ(settingsTabFromRaw(settingsTabRawValue(tab)), tab);
    }
    EXPECT_EQ(settingsTabRawValue(SettingsTab::quickAccess), QStringLiteral("quickAccess"));
    for (const char *raw : {"General", "", "quickaccess", "general "}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(settingsTabFromRaw(QString::fromLatin1(raw)), std::nullopt);
    }
}

class SettingsWindowTest : public SettingsFixture
{
protected:
    SettingsWindows &windows()
    {
        if (!m_windows) {
            auto owned = std::make_unique<FakeSettingsShell>();
            m_shell = owned.get();
            m_windows = std::make_unique<SettingsWindows>(
                SettingsWindows::Dependencies{*prefs, *store, scheduler, std::move(owned)});
        }
        return *m_windows;
    }
    FakeSettingsShell &windowShell() { return *m_shell; }
    SettingsWindowController &window() { return *windows().settingsWindow(); }

    std::unique_ptr<SettingsWindows> m_windows;
    FakeSettingsShell *m_shell = nullptr;
};

TEST_F(SettingsWindowTest, ShowsGeneralFirstAndLaterThePageShownLast)
{
    ASSERT_TRUE(windows().showSettings(std::nullopt));
    EXPECT_EQ(window().router().tab(), SettingsTab::general);
    EXPECT_EQ(window().rootView()->page()->tab(), SettingsTab::general);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Quillo Settings"));
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(windowShell().open.contains(&window()));

    windows().showSettings(SettingsTab::about);
    EXPECT_EQ(window().rootView()->page()->tab(), SettingsTab::about);
    EXPECT_EQ(window().rootView()->navigationTitle()->text(), QStringLiteral("About"));
    window().close();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(windowShell().open.contains(&window()));

    SettingsWindowController *first = &window();
    windows().showSettings(std::nullopt);
    EXPECT_EQ(&window(), first) << "one window for the life of the process";
    EXPECT_EQ(window().router().tab(), SettingsTab::about);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(windowShell().open.contains(&window()));
}

TEST_F(SettingsWindowTest, ShowingThePageAlreadyShownIsNoChangeButStillOpensTheWindow)
{
    windows().showSettings(SettingsTab::wallpaper);
    window().close();
    QSignalSpy changes(&window().router(), &SettingsRouter::tabChanged);
    const SettingsPage *page = window().rootView()->page();
    windows().showSettings(SettingsTab::wallpaper);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(window().rootView()->page(), page);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(windowShell().open.contains(&window()));
}

TEST_F(SettingsWindowTest, TheSidebarRoutesEveryPageAndAlwaysKeepsOneSelected)
{
    windows().showSettings(std::nullopt);
    SettingsSidebar *sidebar = window().rootView()->sidebar();
    ASSERT_EQ(sidebar->count(), int(allSettingsTabs.size()));
    for (SettingsTab tab : allSettingsTabs) {
        SCOPED_TRACE(settingsTabRawValue(tab).toStdString());
        const QRect row = sidebar->visualItemRect(sidebar->itemFor(tab));
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(window().router().tab(), tab);
        EXPECT_EQ(window().rootView()->page()->tab(), tab);
        EXPECT_EQ(window().rootView()->scrollArea()->verticalScrollBar()->value(), 0);
    }
    // Below the last row: nothing is chosen, so the page stays.
    const QRect last = sidebar->visualItemRect(sidebar->itemFor(SettingsTab::about));
    ASSERT_LT(last.bottom() + 10, sidebar->viewport()->height());
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 8));
    EXPECT_EQ(window().router().tab(), SettingsTab::about);
    ASSERT_EQ(sidebar->selectedItems().size(), 1);
    EXPECT_EQ(sidebar->selectedItems().first(), sidebar->itemFor(SettingsTab::about));

    // A page chosen from outside moves the sidebar too.
    windows().showSettings(SettingsTab::shortcuts);
    EXPECT_EQ(sidebar->currentItem(), sidebar->itemFor(SettingsTab::shortcuts));
}

TEST_F(SettingsWindowTest, KeepsItsMinimumSizeAndCentresAPageOfAtMost680Points)
{
    windows().showSettings(std::nullopt);
    window().resize(400, 300);
    EXPECT_EQ(window().size(), QSize(720, 520));

    window().resize(1400, 700);
    QApplication::processEvents();
    const SettingsPage *page = window().rootView()->page();
    EXPECT_EQ(page->width(), SettingsRootView::maximumPageWidth);
    const QWidget *column = window().rootView()->scrollArea()->viewport();
    const QRect placed(page->mapTo(column, QPoint()), page->size());
    EXPECT_NEAR(placed.left(), column->width() - placed.right() - 1, 1);
}

TEST_F(SettingsWindowTest, KeepsItsFrameBetweenRuns)
{
    windows().showSettings(std::nullopt);
    window().resize(900, 640);
    window().close();
    m_windows.reset();
    windows().showSettings(std::nullopt);
    EXPECT_EQ(window().size(), QSize(900, 640));
}

class BuildingBlocksTest : public SettingsFixture
{
};

TEST_F(BuildingBlocksTest, AGroupShowsOnlyTheLinesItHasAndADividerBetweenRows)
{
    SettingsGroup bare{QString(), QString()};
    EXPECT_EQ(bare.titleText(), nullptr);
    EXPECT_EQ(bare.footerText(), nullptr);

    SettingsGroup group{QStringLiteral("Sounds"), QStringLiteral("Played after each capture.")};
    ASSERT_NE(group.titleText(), nullptr);
    EXPECT_EQ(group.titleText()->text(), QStringLiteral("Sounds"));
    EXPECT_EQ(group.footerText()->text(), QStringLiteral("Played after each capture."));

    // The card's own pixels: a divider line shows only between two rows.
    auto rowPixels = [](SettingsGroup &g) {
        g.resize(400, g.sizeHint().height());
        g.show();
        QApplication::processEvents();
        return g.card()->grab().toImage();
    };
    SettingsGroup one{QString()};
    one.addRow(new SettingsRow(QStringLiteral("One"), QString(), nullptr));
    const QImage single = rowPixels(one);
    SettingsGroup two{QString()};
    two.addRow(new SettingsRow(QStringLiteral("One"), QString(), nullptr));
    two.addRow(new SettingsRow(QStringLiteral("Two"), QString(), nullptr));
    const QImage pair = rowPixels(two);
    const int boundary = two.rows().at(1)->y();
    const int x = 300; // right of the labels, left of the card's edge
    EXPECT_NE(pair.pixelColor(x, boundary), pair.pixelColor(x, boundary + 4)) << "a divider between rows";
    EXPECT_EQ(pair.pixelColor(SettingsGroup::dividerInset - 4, boundary),
              pair.pixelColor(SettingsGroup::dividerInset - 4, boundary + 4))
        << "inset from the leading edge";
    for (int y = 2; y < single.height() - 2; ++y)
        ASSERT_EQ(single.pixelColor(x, y), single.pixelColor(x, 4)) << "no divider in a single row, y " << y;
}

TEST_F(BuildingBlocksTest, ADependentRowIsIndentedDimmedAndClosedUntilItsRowEnablesIt)
{
    qputenv("QUILLO_REDUCE_MOTION", "1");
    SettingsRow plain(QStringLiteral("Play sounds"), QString(), new QWidget);
    SettingsRow dependent(QStringLiteral("Shutter sound"), QString(), new QWidget, true, false);
    EXPECT_EQ(dependent.layout()->contentsMargins().left() - plain.layout()->contentsMargins().left(),
              SettingsRow::dependentIndent);
    EXPECT_DOUBLE_EQ(dependent.rowOpacity(), SettingsRow::dimmedOpacity);
    EXPECT_FALSE(dependent.control()->isEnabled());
    EXPECT_DOUBLE_EQ(plain.rowOpacity(), 1.0);
    EXPECT_TRUE(plain.control()->isEnabled());

    dependent.setDependentEnabled(true);
    EXPECT_TRUE(dependent.control()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dependent.rowOpacity() == 1.0; }, 2000))
        << dependent.rowOpacity();
    dependent.setDependentEnabled(false);
    EXPECT_FALSE(dependent.control()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return qFuzzyCompare(dependent.rowOpacity(), SettingsRow::dimmedOpacity); }, 2000))
        << dependent.rowOpacity();

    // Not dependent: never dimmed, whatever it is told.
    plain.setDependentEnabled(false);
    EXPECT_TRUE(plain.control()->isEnabled());
    qunsetenv("QUILLO_REDUCE_MOTION");
}

TEST_F(BuildingBlocksTest, AToggleRowWritesOnlyTheUsersChangeAndFollowsChangesFromElsewhere)
{
    ToggleRow row(QStringLiteral("Play sounds"), QString(),
                  new SettingBinding(prefs->capture(), "playSounds"));
    row.resize(400, row.sizeHint().height());
    row.show();
    EXPECT_TRUE(row.toggle()->isChecked());
    const QJsonObject before = file();
    QSignalSpy user(&row, &ToggleRow::toggledByUser);

    prefs->capture().setPlaySounds(false);
    EXPECT_FALSE(row.toggle()->isChecked()) << "a change made elsewhere shows at once";
    EXPECT_EQ(user.count(), 0);
    prefs->capture().setPlaySounds(true);

    QTest::mouseClick(row.toggle(), Qt::LeftButton);
    EXPECT_FALSE(prefs->capture().playSounds());
    ASSERT_EQ(user.count(), 1);
    EXPECT_EQ(changedKeys(before, file()), QStringList{QStringLiteral("sounds")});
    EXPECT_EQ(file().value(QStringLiteral("sounds")), QJsonValue(false));
}

} // namespace
