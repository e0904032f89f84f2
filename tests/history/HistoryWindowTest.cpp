// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Capture History window offscreen, clicked and typed at as a user would: real store, real pipeline
// clipboard, doubles for the shell, the editor and the pins.
#include "history/HistoryWindow.h"
#include "HistoryWindowFixture.h"
#include "capture/Pipeline.h"
#include "history/BatchExportRun.h"
#include "history/BatchExportSettings.h"
#include "history/BatchExportSheet.h"
#include "history/HistoryBrowser.h"
#include "history/HistoryItemActions.h"
#include "history/HistoryThumbnailCache.h"
#include "history/HistoryTileText.h"
#include "history/HistoryTileView.h"
#include "history/HistoryWindowController.h"
#include "support/FakeDesktopSettings.h"
#include "support/FakePipelineNeighbours.h"
#include "support/ManualScheduler.h"
#include "support/ShellDoubles.h"
#include "ui/HPopup.h"
#include "ui/HSegmented.h"
#include "ui/KitAppearance.h"
#include "ui/SettingsRow.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace quillo::test {

namespace {

// The texts of the context menu a right-click on the tile opens.
QStringList contextMenuTexts(HistoryTileView &view, const QRect &tile)
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, tile.center(),
                            view.viewport()->mapToGlobal(tile.center()));
    QCoreApplication::sendEvent(view.viewport(), &event);
    return texts;
}

// Right-clicks the tile and picks the menu item with the keyboard.
void chooseFromContextMenu(HistoryTileView &view, const QRect &tile, const QString &text)
{
    QTimer::singleShot(0, [text] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, tile.center(),
                            view.viewport()->mapToGlobal(tile.center()));
    QCoreApplication::sendEvent(view.viewport(), &event);
}

// Opens the window's Edit menu from its menu bar and clicks the command, as a user does.
void chooseFromEditMenu(HistoryWindow &window, QAction *command)
{
    auto *bar = window.findChild<QMenuBar *>();
    ASSERT_TRUE(bar);
    QMenu *edit = bar->actions().constFirst()->menu();
    ASSERT_TRUE(edit);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
    ASSERT_TRUE(waitUntil([&] { return edit->isVisible(); }));
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(command).center());
    ASSERT_TRUE(waitUntil([&] { return !edit->isVisible(); }));
}

// The colour a translucent theme colour gives over the window's background.
QColor over(const QColor &top, const QColor &bottom)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(bottom);
    QPainter(&pixel).fillRect(pixel.rect(), top);
    return pixel.pixelColor(0, 0);
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

class HistoryWindowTest : public HistoryWindowFixture
{
};

TEST(HistoryTileText, detailsLines)
{
    struct Case
    {
        const char *name;
        std::optional<double> duration;
        qint64 width, height;
        const char *startsWith;
    };
    const Case cases[] = {
        {"a screenshot", std::nullopt, 1920, 1080, "1920 × 1080 · PNG · "},
        {"65.9 seconds", 65.9, 640, 360, "1:05 · 640 × 360 · "},
        {"a recording stored without a size", 3, 0, 0, "0:03 · 0 × 0 · "},
        {"a duration that is not a number", std::numeric_limits<double>::quiet_NaN(), 10, 10, "10 × 10 · "},
        {"a duration beyond 64 bits", 1e30, 10, 10, "10 × 10 · "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HistoryItem item;
        item.duration = c.duration;
        item.pixelWidth = c.width;
        item.pixelHeight = c.height;
        item.format = QStringLiteral("PNG");
        item.bytes = 1'234'000;
        EXPECT_TRUE(
            HistoryTileText::detailsLine(item, QLocale::c()).startsWith(QString::fromUtf8(c.startsWith)))
            << HistoryTileText::detailsLine(item, QLocale::c()).toStdString();
    }
}

// A narrow tile keeps the time of day and lets the other parts go, least needed first.
TEST(HistoryTileText, narrowDetailsKeepTheTimeOfDay)
{
    HistoryItem item;
    item.pixelWidth = 1920;
    item.pixelHeight = 1080;
    item.format = QStringLiteral("PNG");
    item.bytes = 1'234'000;
    item.createdAt = 770000000;
    const QLocale c = QLocale::c();
    const QString time = c.toString(item.createdDate().toLocalTime().time(), QLocale::ShortFormat);
    const auto characters = [](const QString &text) { return int(text.size()); };
    const struct
    {
        QString shown;
    } cases[] = {
        {QStringLiteral("1920 × 1080 · PNG · 1.2 MB · ") + time},
        {QStringLiteral("1920 × 1080 · 1.2 MB · ") + time},
        {QStringLiteral("1920 × 1080 · ") + time},
        {time},
    };
    for (const auto &c2 : cases) {
        SCOPED_TRACE(c2.shown.toStdString());
        EXPECT_EQ(HistoryTileText::fittedDetailsLine(item, int(c2.shown.size()), characters, c), c2.shown);
    }
    EXPECT_EQ(HistoryTileText::fittedDetailsLine(item, 2, characters, c), time) << "the time alone is cut";
}

TEST(HistoryTileLayout, findsEveryTileItLaysOutAndOnlyThoseInView)
{
    struct Case
    {
        int width;
        bool grid;
        int columns;
    };
    for (const Case c : {Case{860, true, 4}, Case{640, true, 3}, Case{420, true, 2}, Case{200, true, 1},
                         Case{860, false, 1}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.width).arg(c.grid).toStdString());
        const HistoryTileLayout layout({5, 1, 9}, c.width, c.grid);
        EXPECT_EQ(layout.columns(), c.columns);
        for (int s = 0; s < 3; ++s) {
            for (int i = 0; i < layout.tileCount(s); ++i) {
                const QRect tile = layout.tile({s, i});
                EXPECT_GE(tile.width(),
                          c.grid ? std::min(HistoryTileLayout::minimumColumn, c.width - 32) : 0);
                EXPECT_EQ(layout.tileAt(tile.center()), (HistoryTileLayout::Position{s, i}));
                EXPECT_GE(tile.top(), layout.header(s).bottom());
            }
        }
        EXPECT_FALSE(layout.tileAt(layout.header(1).center()).has_value());
    }
    // 10,000 items: a window's height of them, whatever the count.
    const HistoryTileLayout many({10000}, 860, true);
    const QList<HistoryTileLayout::Position> visible = many.tilesIn(400000, 400520);
    EXPECT_GT(visible.size(), 0);
    EXPECT_LE(visible.size(), 4 * 4);
    EXPECT_EQ(many.pinnedHeader(0, 400000).top(), 400000);
}

TEST_F(HistoryWindowTest, footerAndEmptyStatesCountEveryStoredItem)
{
    HistoryWindow &window = show();
    EXPECT_EQ(window.emptyTitle(), QStringLiteral("No captures yet"));
    EXPECT_EQ(window.countLabel()->text(), QStringLiteral("0 captures"));

    const QList<QUuid> ids = addShots(1);
    EXPECT_EQ(window.emptyTitle(), QString());
    EXPECT_EQ(window.countLabel()->text(), QStringLiteral("1 capture"));

    addShots(2);
    window.searchEdit()->setFocus();
    QTest::keyClicks(window.searchEdit(), QStringLiteral("nothing like it"));
    EXPECT_EQ(window.emptyTitle(), QStringLiteral("No results"));
    EXPECT_EQ(window.countLabel()->text(), QStringLiteral("3 captures"));

    struct Retention
    {
        qint64 setting;
        const char *label;
    };
    for (const Retention r :
         {Retention{-1, "Kept for 1 month"}, Retention{0, "History off"}, Retention{1, "Kept for 1 day"},
          Retention{2, "Kept for 3 days"}, Retention{3, "Kept for 1 week"}, Retention{4, "Kept for 1 month"},
          Retention{9, "Kept for 1 month"}}) {
        setRetention(r.setting);
        EXPECT_EQ(window.retentionButton()->text(), QLatin1String(r.label)) << r.setting;
    }
    QTest::mouseClick(window.retentionButton(), Qt::LeftButton);
    EXPECT_EQ(retentionOpened, 1);
}

TEST_F(HistoryWindowTest, clicksWithModifiersSelectAsTheUserSees)
{
    const QList<QUuid> ids = addShots(6); // newest last: shown first
    HistoryWindow &window = show();
    const HistoryBrowser &browser = window.browser();
    click(window, ids[5]);
    EXPECT_EQ(browser.selection(), QSet<QUuid>{ids[5]});
    click(window, ids[2], Qt::ShiftModifier);
    EXPECT_EQ(browser.selection(), (QSet<QUuid>{ids[5], ids[4], ids[3], ids[2]}));
    EXPECT_EQ(window.countLabel()->text(), QStringLiteral("6 captures · 4 selected"));
    click(window, ids[4], Qt::ControlModifier);
    EXPECT_EQ(browser.selection(), (QSet<QUuid>{ids[5], ids[3], ids[2]}));

    // A click beside every tile clears the selection.
    HistoryTileView &view = *window.tileView();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(4, view.viewport()->height() - 4));
    EXPECT_TRUE(browser.selection().isEmpty());
    EXPECT_EQ(window.countLabel()->text(), QStringLiteral("6 captures"));
}

TEST_F(HistoryWindowTest, selectAllAndDeleteKeysGoToTheSearchFieldFirst)
{
    const QList<QUuid> ids = addShots(3);
    HistoryWindow &window = show();
    QLineEdit &search = *window.searchEdit();
    search.setFocus();
    QTest::keyClicks(&search, QStringLiteral("term"));
    search.clear();
    QTest::keyClicks(&search, QStringLiteral("ter"));
    QTest::keySequence(&search, QKeySequence::SelectAll);
    EXPECT_EQ(search.selectedText(), QStringLiteral("ter"));
    EXPECT_TRUE(window.browser().selection().isEmpty());
    search.clear();

    click(window, ids[0]); // focuses the tiles
    QTest::keySequence(window.tileView(), QKeySequence::SelectAll);
    EXPECT_EQ(window.browser().selection().size(), 3);
    QTest::keyClick(window.tileView(), Qt::Key_Delete);
    EXPECT_TRUE(store->items().isEmpty());
    store->flush();
    for (const QUuid &id : ids)
        EXPECT_FALSE(QFileInfo::exists(folder(id)));
    EXPECT_EQ(window.emptyTitle(), QStringLiteral("No captures yet"));
    // Nothing selected: the key is still taken, and nothing happens.
    QTest::keyClick(window.tileView(), Qt::Key_Delete);
}

TEST_F(HistoryWindowTest, editMenuDeleteTakesTheSelectionAndAsksBeforeHiddenItems)
{
    const QList<QUuid> terminal = addShots(2, QStringLiteral("Terminal"));
    const QList<QUuid> browser = addShots(1, QStringLiteral("Browser"));
    HistoryWindow &window = show();
    EXPECT_FALSE(window.deleteAction()->isEnabled()) << "nothing selected";

    click(window, terminal[0]);
    ASSERT_TRUE(window.deleteAction()->isEnabled());
    chooseFromEditMenu(window, window.deleteAction());
    EXPECT_EQ(store->items().size(), 2);
    EXPECT_FALSE(store->item(terminal[0]));
    store->flush();
    EXPECT_FALSE(QFileInfo::exists(folder(terminal[0])));
    EXPECT_TRUE(QFileInfo::exists(folder(terminal[1])));
    EXPECT_TRUE(window.browser().selection().isEmpty());
    EXPECT_FALSE(window.deleteAction()->isEnabled());

    // Select All from the menu, then a search hides one of the two: Delete (the key on the focused
    // window) asks first, in the window's own message.
    chooseFromEditMenu(window, window.selectAllAction());
    EXPECT_EQ(window.browser().selection().size(), 2);
    window.searchEdit()->setFocus();
    QTest::keyClicks(window.searchEdit(), QStringLiteral("browser"));
    QTest::keyClick(window.searchEdit(), Qt::Key_Delete);
    EXPECT_EQ(window.searchEdit()->text(), QStringLiteral("browser")) << "the field takes Delete first";
    EXPECT_FALSE(window.findChild<QMessageBox *>());
    window.tileView()->setFocus();
    QTest::keySequence(window.tileView(), QKeySequence::Delete);
    QMessageBox *box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = window.findChild<QMessageBox *>()) && box->isVisible(); }));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), HistoryBrowser::deleteQuestion(2, 1));
    EXPECT_EQ(store->items().size(), 2) << "nothing goes before the answer";
    QAbstractButton *remove = nullptr;
    for (QAbstractButton *button : box->buttons())
        if (button->text().remove(u'&') == QLatin1String("Delete"))
            remove = button;
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store->items().isEmpty(); }));
}

TEST_F(HistoryWindowTest, theWindowFollowsASchemeChangeWhileItIsOpen)
{
    FakeDesktopSettings desktop;
    desktop.dark = false;
    KitAppearance appearance(&desktop);
    appearance.install();
    const QList<QUuid> ids = addShots(3);
    HistoryWindow &window = show();
    click(window, ids[1]); // a selected tile has a tinted background
    HistoryTileView &view = *window.tileView();
    const auto at = [&window](QWidget *widget, QPoint point) { return widget->mapTo(&window, point); };
    QWidget *toolbar = window.searchEdit()->parentWidget()->parentWidget();
    QWidget *footer = window.countLabel()->parentWidget();
    QWidget *field = window.searchEdit()->parentWidget();
    const QRect header = view.layout().pinnedHeader(0, view.verticalScrollBar()->value());
    const QRect tile = view.tileRect(ids[1]);
    // The export sheet over the window follows as well.
    QTest::mouseClick(window.exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.exportSheet() && window.exportSheet()->isVisible(); }));
    BatchExportSheet &sheet = *window.exportSheet();
    QList<QColor> backgrounds;
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        desktop.dark = dark;
        desktop.announce();
        ASSERT_EQ(Theme::scheme(), dark ? Theme::Scheme::dark : Theme::Scheme::light);
        // The application's palette reaches the window's widgets as events.
        ASSERT_TRUE(waitUntil([&] {
            return window.countLabel()->palette().color(QPalette::WindowText) == Theme::textSecondary();
        }));
        ASSERT_TRUE(waitUntil(
            [&] { return sheet.titleLabel()->palette().color(QPalette::WindowText) == Theme::text(); }));
        saveScreenshot(window, dark ? QStringLiteral("switched-dark") : QStringLiteral("switched-light"));
        saveScreenshot(sheet,
                       dark ? QStringLiteral("switched-sheet-dark") : QStringLiteral("switched-sheet-light"));
        const QImage shot = window.grab().toImage();
        const QImage sheetShot = sheet.grab().toImage();
        EXPECT_TRUE(
            near(sheetShot.pixelColor(QPoint(4, 4) * sheetShot.devicePixelRatio()), Theme::background()))
            << "the sheet's background";
        const QColor background = Theme::background();
        backgrounds << background;
        struct Probe
        {
            const char *what;
            QPoint point;
            QColor expected;
        };
        for (const Probe &probe : {
                 Probe{"toolbar", at(toolbar, {4, 4}), background},
                 Probe{"day header", at(view.viewport(), {header.right() - 4, header.center().y()}),
                       background},
                 Probe{"selected tile", at(view.viewport(), {tile.left() + 3, tile.center().y()}),
                       over(Theme::accentTint(), background)},
                 Probe{"search field", at(field, {3, field->height() / 2}), over(Theme::fill(), background)},
                 Probe{"footer", at(footer, {4, footer->height() / 2}), background},
             }) {
            const QColor seen = shot.pixelColor(probe.point * shot.devicePixelRatio());
            EXPECT_TRUE(near(seen, probe.expected)) << probe.what << ": " << seen.name().toStdString()
                                                    << " for " << probe.expected.name().toStdString();
        }
        for (const QLabel *title : window.findChildren<QLabel *>(QStringLiteral("emptyTitle")))
            EXPECT_EQ(title->palette().color(QPalette::WindowText), Theme::text()) << "empty states";
    }
    EXPECT_NE(backgrounds[0], backgrounds[1]);
    EXPECT_EQ(backgrounds[0], backgrounds[2]);
}

TEST_F(HistoryWindowTest, deletingHiddenItemsAsksInAWindowModalMessageFirst)
{
    const QList<QUuid> terminal = addShots(2, QStringLiteral("Terminal"));
    const QList<QUuid> browser = addShots(1, QStringLiteral("Browser"));
    HistoryWindow &window = show();
    click(window, browser[0]);
    QTest::keySequence(window.tileView(), QKeySequence::SelectAll);
    window.searchEdit()->setFocus();
    QTest::keyClicks(window.searchEdit(), QStringLiteral("browser"));
    window.tileView()->setFocus();
    struct Answer
    {
        const char *button;
        qsizetype left;
    };
    for (const Answer answer : {Answer{"Cancel", 3}, Answer{"Delete", 0}}) {
        SCOPED_TRACE(answer.button);
        QTest::keyClick(window.tileView(), Qt::Key_Delete);
        QMessageBox *box = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (box = window.findChild<QMessageBox *>()) && box->isVisible(); }));
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), HistoryBrowser::deleteQuestion(3, 2));
        EXPECT_EQ(store->items().size(), 3) << "nothing goes before the answer";
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().remove(u'&') == QLatin1String(answer.button))
                chosen = button;
        }
        ASSERT_TRUE(chosen);
        QTest::mouseClick(chosen, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !window.findChild<QMessageBox *>(); }));
        EXPECT_EQ(store->items().size(), answer.left);
    }
}

TEST_F(HistoryWindowTest, aTilesDeleteButtonTakesThatItemAlone)
{
    const QList<QUuid> ids = addShots(3);
    HistoryWindow &window = show();
    click(window, ids[2]);
    click(window, ids[1], Qt::ControlModifier);
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "grid" : "list");
        QTest::mouseClick(grid ? window.gridButton() : window.listButton(), Qt::LeftButton);
        ASSERT_EQ(window.browser().grid(), grid);
        const QUuid victim = grid ? ids[1] : ids[0];
        clickButton(window, victim, HistoryTileView::Button::remove);
        EXPECT_FALSE(store->item(victim).has_value());
        EXPECT_FALSE(window.browser().selection().contains(victim));
        store->flush();
        EXPECT_FALSE(QFileInfo::exists(folder(victim)));
    }
    EXPECT_EQ(store->items().size(), 1);
    EXPECT_EQ(window.browser().selection(), QSet<QUuid>{ids[2]});
}

TEST_F(HistoryWindowTest, contextMenusOfScreenshotsAndRecordings)
{
    const QList<QUuid> ids = addShots(1);
    QTemporaryDir movies;
    const QString movie = movies.filePath(QStringLiteral("clip.mp4"));
    writeBytes(movie, QByteArray("not really a movie"));
    const std::optional<QUuid> recording =
        store->addRecording(QUrl::fromLocalFile(movie), std::nullopt, false, 65.9);
    ASSERT_TRUE(recording);
    store->flush();
    HistoryWindow &window = show();
    HistoryTileView &view = *window.tileView();
    EXPECT_EQ(contextMenuTexts(view, view.tileRect(ids[0])),
              (QStringList{"Edit", "Copy", "Show in Files", "Export…", "Pin to Screen", "—", "Delete"}));
    EXPECT_EQ(contextMenuTexts(view, view.tileRect(*recording)),
              (QStringList{"Open in Editor", "Copy", "Show in Files", "Export…", "—", "Delete"}));

    // Double click opens: the recording's copy in the video editor, the screenshot in the editor.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.tileRect(*recording).center());
    ASSERT_TRUE(waitUntil([&] { return !shell.videoEditors.isEmpty(); }));
    // The delivered file while it exists, else the history's copy.
    EXPECT_EQ(shell.videoEditors.last(), QUrl::fromLocalFile(movie));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.tileRect(ids[0]).center());
    ASSERT_TRUE(waitUntil([&] { return editor.opened.size() == 1; }));
    EXPECT_EQ(editor.opened.first()->historyID(), ids[0]);
}

TEST_F(HistoryWindowTest, pinAndUnpinEveryPinOfTheItem)
{
    const QList<QUuid> ids = addShots(1);
    HistoryWindow &window = show();
    HistoryTileView &view = *window.tileView();
    chooseFromContextMenu(view, view.tileRect(ids[0]), QStringLiteral("Pin to Screen"));
    ASSERT_TRUE(waitUntil([&] { return pins.open.size() == 1; }));
    EXPECT_TRUE(store->item(ids[0])->pinned);
    pins.open << ids[0]; // a pin of the same item made elsewhere
    EXPECT_EQ(contextMenuTexts(view, view.tileRect(ids[0])).at(4), QStringLiteral("Unpin")); // after Export…

    chooseFromContextMenu(view, view.tileRect(ids[0]), QStringLiteral("Unpin"));
    EXPECT_TRUE(pins.open.isEmpty());
    EXPECT_FALSE(store->item(ids[0])->pinned);
}

TEST_F(HistoryWindowTest, copyWritesTheImageOrSaysWhyNot)
{
    const QList<QUuid> ids = addShots(2);
    HistoryWindow &window = show();
    QApplication::clipboard()->clear();
    clickButton(window, ids[1], HistoryTileView::Button::copy);
    ASSERT_TRUE(waitUntil([&] { return window.toast().message().has_value(); }));
    EXPECT_EQ(*window.toast().message(), HistoryItemActions::copiedText());
    ASSERT_TRUE(waitUntil([] {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        return data && data->hasFormat(QStringLiteral("image/png"));
    }));
    EXPECT_EQ(
        QImage::fromData(QApplication::clipboard()->mimeData()->data(QStringLiteral("image/png"))).size(),
        QSize(320, 200));

    QFile::remove(file(ids[0], "image.png"));
    clickButton(window, ids[0], HistoryTileView::Button::copy);
    ASSERT_TRUE(waitUntil([&] { return window.toast().message() == HistoryItemActions::copyFailedText(); }));
}

// An item whose image is gone: Copy and Pin to Screen each say why nothing happened, and the reason stays
// long enough to read (as long as an upload's failure), not the 1.4 s of a confirmation.
TEST_F(HistoryWindowTest, anItemWithoutItsImageSaysWhyAndTheReasonStays)
{
    const QList<QUuid> ids = addShots(1);
    QFile::remove(file(ids[0], "image.png"));
    HistoryWindow &window = show();
    HistoryTileView &view = *window.tileView();
    const struct
    {
        const char *action;
        QString failure;
    } cases[] = {
        {"Copy", HistoryItemActions::copyFailedText()},
        {"Pin to Screen", HistoryItemActions::pinFailedText()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        chooseFromContextMenu(view, view.tileRect(ids[0]), QString::fromUtf8(c.action));
        ASSERT_TRUE(waitUntil([&] { return window.toast().message() == c.failure; }));
        scheduler.advance(ToastCenter::hideDelayMs + 100);
        EXPECT_EQ(window.toast().message(), c.failure) << "gone before it could be read";
        scheduler.advance(ToastCenter::failureHideDelayMs);
        EXPECT_EQ(window.toast().message(), std::nullopt);
    }
    EXPECT_TRUE(pins.open.isEmpty());
}

TEST_F(HistoryWindowTest, stateOutlivesClosingAndTheFrameIsKept)
{
    const QList<QUuid> ids = addShots(3, QStringLiteral("Browser"));
    HistoryWindow &window = show();
    EXPECT_EQ(shell.openWindows.size(), 1);
    QTest::mouseClick(window.listButton(), Qt::LeftButton);
    window.searchEdit()->setFocus();
    QTest::keyClicks(window.searchEdit(), QStringLiteral("browser"));
    click(window, ids[1]);
    window.resize(900, 600);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(shell.openWindows.isEmpty());

    HistoryWindow &again = show();
    EXPECT_EQ(&again, &window);
    EXPECT_FALSE(again.browser().grid());
    EXPECT_EQ(again.searchEdit()->text(), QStringLiteral("browser"));
    EXPECT_EQ(again.browser().selection(), QSet<QUuid>{ids[1]});
    EXPECT_EQ(m_settings.jsonValue(HistoryWindowController::frameKey).toArray().at(2).toInt(), 900);
}

TEST_F(HistoryWindowTest, theIndexingMarkerFollowsTheStore)
{
    HistoryWindow &window = show();
    EXPECT_TRUE(window.indexingLabel()->isHidden());
    addShots(1);
    ASSERT_TRUE(waitUntil([&] { return !text.pending.isEmpty(); }));
    EXPECT_FALSE(window.indexingLabel()->isHidden());
    text.answer(QStringLiteral("words"));
    ASSERT_TRUE(waitUntil([&] { return !store->isIndexing(); }));
    EXPECT_TRUE(window.indexingLabel()->isHidden());
}

TEST_F(HistoryWindowTest, thumbnailsStayWithinTheirBound)
{
    const QList<QUuid> ids = addShots(8);
    // Each thumbnail is 320 x 200 x 4 bytes: room for three.
    const qsizetype each = 320 * 200 * 4;
    HistoryThumbnailCache cache(*store, 3 * each + 10);
    int arrived = 0;
    QObject::connect(&cache, &HistoryThumbnailCache::arrived, [&] { ++arrived; });
    for (const HistoryItem &item : store->items())
        EXPECT_FALSE(cache.thumbnail(item).has_value());
    ASSERT_TRUE(waitUntil([&] { return arrived == 8; }));
    EXPECT_LE(cache.bytes(), cache.bound());
    EXPECT_EQ(cache.bytes(), 3 * each);
    // Three stay; the others are asked for again.
    int cached = 0;
    for (const HistoryItem &item : store->items())
        cached += cache.thumbnail(item).has_value();
    EXPECT_EQ(cached, 3);
    EXPECT_EQ(cache.pending(), 5);
}

// Two edits of the same size: each shows its own picture, not the one cached before it.
TEST_F(HistoryWindowTest, eachEditShowsItsOwnThumbnail)
{
    const QUuid id = addShots(1).first();
    HistoryThumbnailCache cache(*store);
    const auto shown = [&]() -> QColor {
        std::optional<QImage> image;
        EXPECT_TRUE(waitUntil([&] { return bool(image = cache.thumbnail(*store->item(id))); }));
        return image ? image->pixelColor(5, 5) : QColor();
    };
    shown();
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::green)}) {
        SCOPED_TRACE(colour.name().toStdString());
        store->replaceImage(id, screenshot(colour), std::nullopt);
        EXPECT_EQ(shown(), colour);
    }
}

// A large history takes a while to read: the window says so instead of "No captures yet".
TEST_F(HistoryWindowTest, aHistoryStillLoadingSaysSo)
{
    controller.reset();
    store.reset();
    for (int i = 0; i < 50; ++i) {
        HistoryItem item;
        item.id = QUuid::createUuid();
        item.createdAt = HistoryItem::secondsSinceReference(m_now) - i;
        item.kind = QStringLiteral("area");
        writeBytes(file(item.id, "meta.json"), HistoryRecordCodec::encode(item));
    }
    openStore();
    makeController();
    // The records arrive through the event loop, which has not run yet.
    controller->show();
    HistoryWindow &window = *controller->window();
    ASSERT_FALSE(store->isLoaded());
    EXPECT_EQ(window.emptyTitle(), QStringLiteral("Loading captures…"));
    saveScreenshot(window, QStringLiteral("loading"));
    ASSERT_TRUE(waitUntil([&] { return store->isLoaded(); }));
    EXPECT_EQ(window.emptyTitle(), QString()) << "the tiles once loaded";
}

TEST_F(HistoryWindowTest, screenshotsOfGridListAndSearch)
{
    addShots(5, QStringLiteral("Terminal"));
    addShots(2, QStringLiteral("Browser"));
    // A recording on a white picture: its symbol must stand out by its shadow.
    store->addRecording(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Recording.mov"))),
                        screenshot(Qt::white), false, 5.0);
    store->flush();
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        qApp->setPalette(Theme::palette());
        const QString suffix =
            scheme == Theme::Scheme::light ? QStringLiteral("-light") : QStringLiteral("-dark");
        controller.reset();
        SetUp();
        HistoryWindow &window = show();
        ASSERT_TRUE(
            waitUntil([&] { return window.thumbnails().pending() == 0 && window.thumbnails().bytes() > 0; }));
        click(window, store->items().at(2).id);
        // The pointer rests on the next tile: its hover buttons show.
        const QUuid hovered = store->items().at(1).id;
        // (From another point first: a move to where the pointer already is sends nothing.)
        QTest::mouseMove(window.tileView()->viewport(), window.tileView()->tileRect(hovered).topLeft());
        QTest::mouseMove(window.tileView()->viewport(), window.tileView()->tileRect(hovered).center());
        ASSERT_TRUE(waitUntil([&] { return window.tileView()->hoveredItem() == hovered; }));
        saveScreenshot(window, QStringLiteral("grid") + suffix);
        QTest::mouseClick(window.listButton(), Qt::LeftButton);
        saveScreenshot(window, QStringLiteral("list") + suffix);
        QTest::mouseClick(window.gridButton(), Qt::LeftButton);
        window.searchEdit()->setFocus();
        QTest::keyClicks(window.searchEdit(), QStringLiteral("browser"));
        saveScreenshot(window, QStringLiteral("search") + suffix);
    }
    Theme::setSchemeOverride(std::nullopt);
}

// The export sheet as a user meets it: the footer's "Export N…", the segments, the folder chooser, Export.
class BatchExportSheetTest : public HistoryWindowFixture
{
protected:
    BatchExportSheet *openSheet(HistoryWindow &window)
    {
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        StyledButton *button = window.exportButton();
        EXPECT_TRUE(waitUntil([&] { return button->isVisible(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return window.exportSheet() && window.exportSheet()->isVisible(); }));
        return window.exportSheet();
    }

    static void chooseSegment(HSegmented *control, const QString &title)
    {
        for (QAbstractButton *segment : control->segments())
            if (segment->text() == title)
                QTest::mouseClick(segment, Qt::LeftButton);
    }

    QString recording()
    {
        const QString movie = m_dir.filePath(QStringLiteral("clip.mp4"));
        writeBytes(movie, QByteArray("not really a movie"));
        store->addRecording(QUrl::fromLocalFile(movie), std::nullopt, false, 3.5);
        store->flush();
        return movie;
    }

    QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(BatchExportSheetTest, exportsTheSelectionAsWebpIntoAChosenFolder)
{
    addShots(2);
    recording();
    HistoryWindow &window = show();
    EXPECT_FALSE(window.exportButton()->isVisible());
    BatchExportSheet *sheet = openSheet(window);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), BatchExportSheet::sheetWidth);
    EXPECT_EQ(window.exportButton()->text(), QStringLiteral("Export 3…"));
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Export 3 Items"));
    EXPECT_TRUE(sheet->noteLabel()->isVisible());
    EXPECT_FALSE(sheet->qualityRow()->isVisible()); // PNG has no quality
    EXPECT_FALSE(sheet->widthField()->isVisible());
    EXPECT_EQ(sheet->folderLabel()->text(), QFileInfo(m_prefs.capture().exportLocation()).fileName());

    chooseSegment(sheet->formatControl(), QStringLiteral("WebP"));
    EXPECT_TRUE(sheet->qualityRow()->isVisible());
    EXPECT_EQ(sheet->qualityText()->text(), QStringLiteral("85%"));
    EXPECT_EQ(m_settings.stringValue(BatchExportSettings::formatKey), QStringLiteral("WebP"));

    const QString folder = m_dir.filePath(QStringLiteral("Exports/New Folder"));
    chosenFolder = folder;
    QTest::mouseClick(sheet->chooseButton(), Qt::LeftButton);
    EXPECT_EQ(startFolders, QStringList{m_prefs.capture().exportLocation()});
    EXPECT_EQ(sheet->folderLabel()->text(), QStringLiteral("New Folder"));
    EXPECT_EQ(sheet->folderLabel()->toolTip(), folder);
    EXPECT_EQ(m_settings.stringValue(BatchExportSettings::folderKey), folder);

    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !window.exportSheet(); }, 20000));
    EXPECT_EQ(window.toast().message(), QStringLiteral("Exported 3 to New Folder"));
    const QStringList files = filesIn(folder);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files.filter(QStringLiteral(".webp")).size(), 2);
    EXPECT_EQ(fileBytes(folder + QStringLiteral("/clip.mp4")), QByteArray("not really a movie"));
}

TEST_F(BatchExportSheetTest, cancelMidExportKeepsFilesAndShowsNoToast)
{
    // One item at a time: exactly one is written before the Cancel.
    controller.reset();
    exportParallel = 1;
    SetUp();
    addShots(6);
    HistoryWindow &window = show();
    BatchExportSheet *sheet = openSheet(window);
    ASSERT_TRUE(sheet);
    const QString folder = m_dir.filePath(QStringLiteral("out"));
    chosenFolder = folder;
    QTest::mouseClick(sheet->chooseButton(), Qt::LeftButton);
    // The user presses Cancel as soon as the first item is counted.
    QObject::connect(sheet->progressBar(), &QProgressBar::valueChanged, sheet, [sheet](int value) {
        if (value == 1)
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->progressBar()->isVisible());
    EXPECT_FALSE(sheet->exportButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !window.exportSheet(); }, 20000));
    // The item in flight finishes and its run goes; still no toast.
    ASSERT_TRUE(waitUntil([&] { return window.findChildren<BatchExportRun *>().isEmpty(); }, 20000));
    EXPECT_FALSE(window.toast().message().has_value());
    EXPECT_EQ(filesIn(folder).size(), 1);
}

TEST_F(BatchExportSheetTest, sizeRowAndStoredChoices)
{
    m_settings.setValue(BatchExportSettings::formatKey, QStringLiteral("HEIC"));
    m_settings.setValue(BatchExportSettings::sizeKey, QStringLiteral("Max width…"));
    m_settings.setValue(BatchExportSettings::qualityKey, 0.444);
    const QList<QUuid> ids = addShots(1);
    HistoryWindow &window = show();
    // A format this system cannot write becomes PNG when the sheet shows.
    auto *sheet = new BatchExportSheet({*store->item(ids[0])},
                                       {.store = *store,
                                        .settings = m_settings,
                                        .capture = m_prefs.capture(),
                                        .finished = {},
                                        .chooseFolder = {},
                                        .parallel = 1,
                                        .formats = {BatchExport::Format::png, BatchExport::Format::jpeg}},
                                       &window);
    sheet->open();
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->formatControl()->selection(), QVariant(int(BatchExport::Format::png)));
    EXPECT_EQ(m_settings.stringValue(BatchExportSettings::formatKey), QStringLiteral("PNG"));
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Export 1 Item"));
    EXPECT_FALSE(sheet->noteLabel()->isVisible());
    EXPECT_TRUE(sheet->widthField()->isVisible());
    EXPECT_EQ(sheet->widthField()->text(), QStringLiteral("1600"));

    QTest::keyClicks(sheet->widthField(), QStringLiteral("0"));
    EXPECT_EQ(m_settings.integerValue(BatchExportSettings::widthKey), 16000);
    chooseSegment(sheet->formatControl(), QStringLiteral("JPEG"));
    EXPECT_EQ(sheet->qualityText()->text(), QStringLiteral("44%"));
    // Escape while idle just closes the sheet.
    QPointer<BatchExportSheet> watched = sheet;
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return watched.isNull(); }));
}

TEST_F(BatchExportSheetTest, tileMenuExportsTheSelectionOrTheTileAlone)
{
    const QList<QUuid> ids = addShots(3);
    HistoryWindow &window = show();
    HistoryTileView &view = *window.tileView();
    click(window, ids[0]);
    click(window, ids[1], Qt::ControlModifier);
    EXPECT_EQ(contextMenuTexts(view, view.tileRect(ids[0])).value(3), QStringLiteral("Export 2 Items…"));
    chooseFromContextMenu(view, view.tileRect(ids[2]), QStringLiteral("Export…"));
    ASSERT_TRUE(waitUntil([&] { return window.exportSheet() != nullptr; }));
    EXPECT_EQ(window.browser().selection(), QSet<QUuid>{ids[2]});
    EXPECT_EQ(window.exportSheet()->titleLabel()->text(), QStringLiteral("Export 1 Item"));
}

TEST_F(BatchExportSheetTest, screenshotsOfTheSheet)
{
    m_settings.setValue(BatchExportSettings::formatKey, QStringLiteral("WebP"));
    m_settings.setValue(BatchExportSettings::sizeKey, QStringLiteral("Max width…"));
    addShots(2);
    recording();
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        qApp->setPalette(Theme::palette());
        controller.reset();
        SetUp();
        HistoryWindow &window = show();
        BatchExportSheet *sheet = openSheet(window);
        ASSERT_TRUE(sheet);
        QTest::qWait(0);
        saveScreenshot(*sheet, QStringLiteral("export-sheet") + (scheme == Theme::Scheme::light
                                                                     ? QStringLiteral("-light")
                                                                     : QStringLiteral("-dark")));
        sheet->close();
    }
    Theme::setSchemeOverride(std::nullopt);
}

} // namespace quillo::test
