// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The General, Wallpaper and About pages: what each control writes, and how each follows its setting.
#include "core/SettingsTab.h"
#include "settings/AboutPage.h"
#include "settings/CheckerboardView.h"
#include "settings/GeneralPage.h"
#include "settings/PathControl.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsText.h"
#include "settings/SwatchTile.h"
#include "settings/ToggleRow.h"
#include "settings/WallpaperPage.h"
#include "ui/ColorWell.h"
#include "ui/HPopup.h"
#include "ui/HSegmented.h"
#include "ui/HSlider.h"
#include "ui/HToggle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QSlider>
#include <QTest>

#include <functional>

using namespace quillo;
using namespace quillo::test;

namespace {

class SettingsPagesTest : public SettingsFixture
{
protected:
    void SetUp() override { qputenv("QUILLO_REDUCE_MOTION", "1"); }
    void TearDown() override { qunsetenv("QUILLO_REDUCE_MOTION"); }

    std::unique_ptr<QWidget> makePage(SettingsTab tab)
    {
        std::unique_ptr<QWidget> page;
        if (tab == SettingsTab::general)
            page = std::make_unique<GeneralPage>(context());
        else if (tab == SettingsTab::wallpaper)
            page = std::make_unique<WallpaperPage>(context());
        else
            page = std::make_unique<AboutPage>(context());
        page->resize(640, page->sizeHint().height());
        page->show();
        QApplication::processEvents();
        return page;
    }

    static ToggleRow *toggleRow(QWidget *page, const QString &label)
    {
        const QList<ToggleRow *> rows = page->findChildren<ToggleRow *>();
        for (ToggleRow *row : rows) {
            if (row->label() == label)
                return row;
        }
        ADD_FAILURE() << "no toggle row " << label.toStdString();
        return nullptr;
    }
    static void flip(QWidget *page, const QString &label)
    {
        QTest::mouseClick(toggleRow(page, label)->toggle(), Qt::LeftButton);
    }
    static void click(QWidget *control)
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
};

struct ControlCase
{
    const char *name;
    SettingsTab tab;
    std::function<void(Preferences &)> before; // the state the user starts from
    std::function<void(QWidget *page, FakeSettingsShell &shell)> act;
    const char *key;
    QJsonValue stored;
};

TEST_F(SettingsPagesTest, EachControlWritesExactlyItsKey)
{
    const auto none = [](Preferences &) {};
    const auto wallpaper = [](QWidget *page) { return static_cast<WallpaperPage *>(page); };
    const QString chosenFolder = dir.path() + QStringLiteral("/Chosen");
    const QString chosenImage = dir.path() + QStringLiteral("/beach.png");
    const std::vector<ControlCase> cases = {
        {"launch at login", SettingsTab::general, none,
         [](QWidget *p, FakeSettingsShell &) { flip(p, QStringLiteral("Launch Quillo at login")); }, "login",
         true},
        {"menu icon", SettingsTab::general, none,
         [](QWidget *p, FakeSettingsShell &) { flip(p, QStringLiteral("Show icon in the tray")); },
         "menuIcon", false},
        {"play sounds", SettingsTab::general, none,
         [](QWidget *p, FakeSettingsShell &) { flip(p, QStringLiteral("Play sounds")); }, "sounds", false},
        {"shutter sound", SettingsTab::general, none,
         [](QWidget *p, FakeSettingsShell &) {
             HPopup *popup = static_cast<GeneralPage *>(p)->shutterPopup();
             popup->setFocus();
             QTest::keyClick(popup, Qt::Key_Down);
         },
         "shutter", QStringLiteral("Soft click")},
        {"export location", SettingsTab::general, none,
         [chosenFolder](QWidget *p, FakeSettingsShell &shell) {
             shell.folderAnswer = chosenFolder;
             click(p->findChild<PathControl *>()->chooseButton());
         },
         "exportLoc", chosenFolder},
        {"hide desktop icons", SettingsTab::general, none,
         [](QWidget *p, FakeSettingsShell &) {
             flip(p, QStringLiteral("Hide desktop icons while capturing"));
         },
         "hideIcons", true},
        // The after-capture group: a cell of each column, one ticked and one clear by default.
        {"pin after a screenshot", SettingsTab::general, none,
         [](QWidget *p, FakeSettingsShell &) {
             click(find(p, QStringLiteral("Pin to the screen after a screenshot")));
         },
         "afterPin", true},
        {"save after a screenshot", SettingsTab::general, none,
         [](QWidget *p, FakeSettingsShell &) {
             click(find(p, QStringLiteral("Save to export location after a screenshot")));
         },
         "afterSave", false},
        {"video editor after a recording", SettingsTab::general, none,
         [](QWidget *p, FakeSettingsShell &) {
             click(find(p, QStringLiteral("Open Video Editor after a recording")));
         },
         "recAfterEditor", true},
        {"wallpaper source", SettingsTab::wallpaper, none,
         [wallpaper](QWidget *p, FakeSettingsShell &) {
             click(wallpaper(p)->sourceControl()->segments().at(2));
         },
         "wallMode", QStringLiteral("Plain color")},
        {"custom image", SettingsTab::wallpaper,
         [](Preferences &prefs) { prefs.backgrounds().setWallpaperMode(WallpaperMode::custom); },
         [chosenImage](QWidget *p, FakeSettingsShell &shell) {
             shell.imageAnswer = chosenImage;
             click(find(p, QStringLiteral("Choose…")));
         },
         "customWall", chosenImage},
        {"plain colour", SettingsTab::wallpaper,
         [](Preferences &prefs) { prefs.backgrounds().setWallpaperMode(WallpaperMode::plain); },
         [wallpaper](QWidget *p, FakeSettingsShell &) { click(wallpaper(p)->colorWells().at(1)); },
         "wallColor", 0xFBCFE8},
        {"window background", SettingsTab::wallpaper, none,
         [wallpaper](QWidget *p, FakeSettingsShell &) { click(wallpaper(p)->wallpaperTile()); }, "winBg",
         QStringLiteral("wallpaper")},
        {"padding", SettingsTab::wallpaper, none,
         [wallpaper](QWidget *p, FakeSettingsShell &) {
             QSlider *slider = wallpaper(p)->paddingSlider()->slider();
             slider->setFocus();
             QTest::keyClick(slider, Qt::Key_Right);
         },
         "wallPad", 2},
        {"window shadow", SettingsTab::wallpaper, none,
         [](QWidget *p, FakeSettingsShell &) { flip(p, QStringLiteral("Capture window shadow")); },
         "wallShadow", false},
        {"automatic updates", SettingsTab::about, none,
         [](QWidget *p, FakeSettingsShell &) {
             flip(p, QStringLiteral("Tell me when a new release is out"));
         },
         "autoUpdate", false},
    };
    for (const ControlCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.before(*prefs);
        std::unique_ptr<QWidget> page = makePage(c.tab);
        const QJsonObject before = file();
        c.act(page.get(), shell);
        const QJsonObject after = file();
        EXPECT_EQ(changedKeys(before, after), QStringList{QString::fromLatin1(c.key)});
        EXPECT_EQ(after.value(QString::fromLatin1(c.key)), c.stored);
        // Back to the defaults for the next row.
        page.reset();
        prefs.reset();
        store = std::make_unique<DefaultsStore>(dir.path() + QStringLiteral("/fresh-%1.json").arg(c.key));
        prefs = std::make_unique<Preferences>(*store);
    }
}

TEST_F(SettingsPagesTest, SideEffectsOfTheGeneralPage)
{
    std::unique_ptr<QWidget> page = makePage(SettingsTab::general);
    flip(page.get(), QStringLiteral("Show icon in the tray"));
    flip(page.get(), QStringLiteral("Show icon in the tray"));
    EXPECT_EQ(shell.statusItem, QList<bool>({false, true})) << "the status item follows at once";

    // Every choice previews the sound, also the one already chosen; None stores "None".
    HPopup *popup = static_cast<GeneralPage *>(page.get())->shutterPopup();
    const int noneIndex = popup->findText(QStringLiteral("None"));
    emit popup->activated(noneIndex);
    emit popup->activated(noneIndex);
    EXPECT_EQ(prefs->capture().shutterSound(), ShutterSound::none);
    EXPECT_EQ(shell.shutterSounds, 2);

    // The folder button shows the folder in the file manager; a cancelled chooser changes nothing.
    PathControl *path = page->findChild<PathControl *>();
    const QString folder = prefs->capture().exportLocation();
    click(path->folderButton());
    EXPECT_EQ(shell.openedFolders, QStringList{folder});
    shell.folderAnswer.reset();
    click(path->chooseButton());
    EXPECT_EQ(shell.folderStarts, QStringList{folder});
    EXPECT_EQ(prefs->capture().exportLocation(), folder);
}

struct OutsideCase
{
    const char *name;
    SettingsTab tab;
    std::function<void(Preferences &)> change;
    std::function<bool(QWidget *page)> shows;
};

TEST_F(SettingsPagesTest, AChangeMadeElsewhereShowsAtOnce)
{
    const auto isOn = [](QWidget *p, const char *label) {
        return toggleRow(p, QString::fromUtf8(label))->toggle()->isChecked();
    };
    const auto wallpaper = [](QWidget *p) { return static_cast<WallpaperPage *>(p); };
    const std::vector<OutsideCase> cases = {
        {"launch at login synced from the system", SettingsTab::general,
         [](Preferences &p) { p.general().syncLaunchAtLogin(true); },
         [isOn](QWidget *p) { return isOn(p, "Launch Quillo at login"); }},
        {"sounds off dims the shutter row", SettingsTab::general,
         [](Preferences &p) { p.capture().setPlaySounds(false); },
         [isOn](QWidget *p) {
             auto *row =
                 qobject_cast<SettingsRow *>(static_cast<GeneralPage *>(p)->shutterPopup()->parentWidget());
             return !isOn(p, "Play sounds") && !row->isEnabled() &&
                    qFuzzyCompare(row->rowOpacity(), SettingsRow::dimmedOpacity);
         }},
        {"shutter sound", SettingsTab::general,
         [](Preferences &p) { p.capture().setShutterSound(ShutterSound::pop); },
         [](QWidget *p) { return static_cast<GeneralPage *>(p)->shutterPopup()->currentText() == u"Pop"; }},
        {"export location", SettingsTab::general,
         [](Preferences &p) { p.capture().setExportLocation(QStringLiteral("/srv/shots")); },
         [](QWidget *p) { return p->findChild<PathControl *>()->folderButton()->text() == u"/srv/shots"; }},
        {"the onboarding's choice ticks the matrix", SettingsTab::general,
         [](Preferences &p) {
             p.capture().setAfterAnnotate(true);
             p.capture().setAfterShowQuickAccess(false);
         },
         [](QWidget *p) {
             return find(p, QStringLiteral("Open in Annotate after a screenshot"))->isChecked() &&
                    !find(p, QStringLiteral("Show Quick Access overlay after a screenshot"))->isChecked();
         }},
        {"source custom shows the image row", SettingsTab::wallpaper,
         [](Preferences &p) { p.backgrounds().setWallpaperMode(WallpaperMode::custom); },
         [wallpaper](QWidget *p) {
             return wallpaper(p)->imageRow()->isVisible() &&
                    wallpaper(p)->sourceControl()->selectedIndex() == 1 &&
                    wallpaper(p)->imageName()->text() == u"None" && !wallpaper(p)->colorRow()->isEnabled();
         }},
        {"custom image name", SettingsTab::wallpaper,
         [](Preferences &p) { p.backgrounds().setCustomWallpaper(QStringLiteral("/pictures/dunes.jpg")); },
         [wallpaper](QWidget *p) { return wallpaper(p)->imageName()->text() == u"dunes.jpg"; }},
        {"source plain enables the colours", SettingsTab::wallpaper,
         [](Preferences &p) { p.backgrounds().setWallpaperMode(WallpaperMode::plain); },
         [wallpaper](QWidget *p) {
             return wallpaper(p)->colorRow()->isEnabled() && !wallpaper(p)->imageRow()->isVisible();
         }},
        {"colour marks its well", SettingsTab::wallpaper,
         [](Preferences &p) { p.backgrounds().setWallpaperColor(0x18181B); },
         [wallpaper](QWidget *p) {
             const QList<ColorWell *> &wells = wallpaper(p)->colorWells();
             return std::count_if(wells.begin(), wells.end(), [](ColorWell *w) { return w->isSelected(); }) ==
                        1 &&
                    wells.last()->isSelected();
         }},
        {"a colour of no well marks none", SettingsTab::wallpaper,
         [](Preferences &p) { p.backgrounds().setWallpaperColor(0x123456); },
         [wallpaper](QWidget *p) {
             const QList<ColorWell *> &wells = wallpaper(p)->colorWells();
             return std::none_of(wells.begin(), wells.end(), [](ColorWell *w) { return w->isSelected(); });
         }},
        {"window background", SettingsTab::wallpaper,
         [](Preferences &p) { p.backgrounds().setWindowBackground(WindowBackground::wallpaper); },
         [wallpaper](QWidget *p) {
             return wallpaper(p)->wallpaperTile()->isSelected() &&
                    !wallpaper(p)->transparentTile()->isSelected();
         }},
        {"padding", SettingsTab::wallpaper, [](Preferences &p) { p.backgrounds().setWallpaperPadding(0); },
         [wallpaper](QWidget *p) { return wallpaper(p)->paddingSlider()->value() == 0; }},
        {"automatic updates", SettingsTab::about, [](Preferences &p) { p.general().setAutoUpdate(false); },
         [isOn](QWidget *p) { return !isOn(p, "Tell me when a new release is out"); }},
    };
    for (const OutsideCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> page = makePage(c.tab);
        c.change(*prefs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.shows(page.get()); }, 2000));
        page.reset();
        prefs.reset();
        store = std::make_unique<DefaultsStore>(dir.path() + QStringLiteral("/outside-%1.json").arg(c.name));
        prefs = std::make_unique<Preferences>(*store);
    }
}

TEST_F(SettingsPagesTest, WallpaperDefaultsAndTheirEdges)
{
    std::unique_ptr<QWidget> page = makePage(SettingsTab::wallpaper);
    auto *wallpaper = static_cast<WallpaperPage *>(page.get());
    EXPECT_TRUE(wallpaper->transparentTile()->isSelected());
    EXPECT_FALSE(wallpaper->wallpaperTile()->isSelected());
    EXPECT_FALSE(wallpaper->imageRow()->isVisible());
    EXPECT_EQ(wallpaper->paddingSlider()->value(), 1) << "the middle, Default";
    // Dimmed wells ignore clicks but still mark the stored colour.
    EXPECT_FALSE(wallpaper->colorRow()->isEnabled());
    EXPECT_TRUE(wallpaper->colorWells().first()->isSelected());
    const QJsonObject before = file();
    click(wallpaper->colorWells().at(2));
    EXPECT_EQ(changedKeys(before, file()), QStringList());

    // Switching the source away and back keeps the colour and the picture.
    prefs->backgrounds().setCustomWallpaper(QStringLiteral("/pictures/dunes.jpg"));
    prefs->backgrounds().setWallpaperColor(0xFDE68A);
    click(wallpaper->sourceControl()->segments().at(1));
    click(wallpaper->sourceControl()->segments().at(0));
    EXPECT_EQ(prefs->backgrounds().customWallpaper(), QStringLiteral("/pictures/dunes.jpg"));
    EXPECT_EQ(prefs->backgrounds().wallpaperColor(), 0xFDE68Au);

    // A cancelled image chooser keeps what there was.
    click(wallpaper->sourceControl()->segments().at(1));
    shell.imageAnswer.reset();
    click(find(page.get(), QStringLiteral("Choose…")));
    EXPECT_EQ(shell.imageStarts, QStringList{QStringLiteral("/pictures")});
    EXPECT_EQ(prefs->backgrounds().customWallpaper(), QStringLiteral("/pictures/dunes.jpg"));
}

TEST_F(SettingsPagesTest, AboutShowsTheVersionAndChecksOnRequest)
{
    shell.version = QStringLiteral("2.4.1");
    shell.build = QStringLiteral("318");
    std::unique_ptr<QWidget> page = makePage(SettingsTab::about);
    auto *about = static_cast<AboutPage *>(page.get());
    EXPECT_EQ(about->versionLine()->text(), QStringLiteral("Version 2.4.1 (318)"));
    click(about->checkButton());
    EXPECT_EQ(shell.updateChecks, 1);
    EXPECT_EQ(AboutPage::versionText(QString(), QString()), QStringLiteral("Version 0 (0)"));
    EXPECT_EQ(AboutPage::versionText(QStringLiteral("1.0"), QStringLiteral(" ")),
              QStringLiteral("Version 1.0 (0)"));
    EXPECT_EQ(about->noFeedNote(), nullptr);
    ToggleRow *automatic = toggleRow(page.get(), QStringLiteral("Tell me when a new release is out"));
    ASSERT_NE(automatic, nullptr);
    EXPECT_TRUE(automatic->isEnabled());
    EXPECT_FALSE(automatic->help().contains(QStringLiteral("installs them"), Qt::CaseInsensitive))
        << "this updater never downloads or installs";
}

TEST_F(SettingsPagesTest, AboutWithoutAReleaseFeedSaysSoAndOffersNoCheck)
{
    shell.updatesPossible = false;
    std::unique_ptr<QWidget> page = makePage(SettingsTab::about);
    auto *about = static_cast<AboutPage *>(page.get());
    EXPECT_FALSE(about->checkButton()->isEnabled());
    click(about->checkButton());
    EXPECT_EQ(shell.updateChecks, 0);
    ASSERT_NE(about->noFeedNote(), nullptr);
    EXPECT_TRUE(about->noFeedNote()->isVisible());
    EXPECT_EQ(about->noFeedNote()->text(), AboutPage::noFeedText());
    EXPECT_TRUE(page->findChildren<ToggleRow *>().isEmpty()) << "a switch that does nothing is not shown";
}

TEST(WallpaperColorWellTest, TheDarkestWellKeepsItsEdgeInTheDarkScheme)
{
    Theme::setSchemeOverride(Theme::Scheme::dark);
    QWidget card;
    card.setAutoFillBackground(true);
    QPalette palette = card.palette();
    palette.setColor(QPalette::Window, QColor(0x18181B));
    card.setPalette(palette);
    auto *well = new ColorWell(WallpaperPage::colors.back(), false, 22, &card);
    card.resize(well->sizeHint());
    const QImage shot = card.grab().toImage();
    Theme::setSchemeOverride(std::nullopt);
    // The hairline falls on the disc's leftmost column, halfway down.
    const int edge = qGray(shot.pixel(2, 13));
    const int inside = qGray(shot.pixel(13, 13));
    EXPECT_GE(edge - inside, 8) << "edge " << edge << ", inside " << inside;
}

TEST(PathControlTest, ShowsTheHomeFolderAsATilde)
{
    struct Case
    {
        const char *path;
        const char *shown;
    };
    const Case cases[] = {
        {"/home/ada/Pictures/Screenshots", "~/Pictures/Screenshots"},
        {"/home/ada", "~"},
        {"/home/ada/", "~"},
        {"/home/adalbert/Shots", "/home/adalbert/Shots"},
        {"/srv/shots", "/srv/shots"},
        {"/home/ada/../bob/x", "/home/bob/x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathControl::displayPath(QString::fromUtf8(c.path), QStringLiteral("/home/ada")),
                  QString::fromUtf8(c.shown));
    }
}

TEST(CheckerboardTest, GreyWhereRowPlusColumnIsEvenCutAtTheEdges)
{
    struct Case
    {
        const char *name;
        QSizeF size;
        qreal cell;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {"tile preview", {92, 58}, 6, 16, 10},
        {"exact fit", {12, 12}, 6, 2, 2},
        {"smaller than a cell", {4, 3}, 6, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QRectF> squares = CheckerboardView::greySquares(c.size, c.cell);
        EXPECT_EQ(squares.size(), (c.columns * c.rows + 1) / 2);
        ASSERT_FALSE(squares.isEmpty());
        EXPECT_EQ(squares.first(), QRectF(0, 0, c.cell, c.cell)) << "grey at the top-left";
        for (const QRectF &square : squares) {
            const int column = int(square.x() / c.cell);
            const int row = int(square.y() / c.cell);
            EXPECT_EQ((row + column) % 2, 0);
            EXPECT_LT(column, c.columns);
            EXPECT_LT(row, c.rows);
        }
    }

    // Drawn: grey and white alternate, and the last, partly outside column is cut by the canvas.
    QImage image(92, 58, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CheckerboardView::paint(painter, QRectF(0, 0, 92, 58), 6);
    painter.end();
    const QColor grey(CheckerboardView::greyLevel, CheckerboardView::greyLevel, CheckerboardView::greyLevel);
    EXPECT_EQ(image.pixelColor(1, 1), grey);
    EXPECT_EQ(image.pixelColor(7, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(7, 7), grey);
    EXPECT_EQ(image.pixelColor(91, 1), QColor(Qt::white)) << "column 15 (odd) in row 0";
    EXPECT_EQ(image.pixelColor(91, 57), grey) << "column 15, row 9: cut at the corner";
}

} // namespace
