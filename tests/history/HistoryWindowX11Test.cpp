// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The history window on a real X server with a window manager, driven by real input (XTest through
// xdotool): Shift- and Ctrl-clicks on the tiles, and a tile dragged onto another X client.
#include "HistoryWindowFixture.h"
#include "history/BatchExportSheet.h"
#include "history/HistoryItemActions.h"
#include "ui/HSegmented.h"
#include "ui/HSlider.h"
#include "ui/StyledButton.h"
#include "ui/ToastCenter.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QStyleOptionSlider>

namespace quillo::test {

namespace {

void xdotool(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(program.isEmpty());
    QProcess process;
    process.start(program, arguments);
    // The tiles answer while xdotool runs.
    ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QStringList moveTo(const QPoint &at)
{
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("sleep"), QStringLiteral("0.05")};
}

// Takes drops and writes the first dropped file's address into a file; run in a child process, so the drop
// crosses from one X client to another.
class DropTarget : public QWidget
{
public:
    explicit DropTarget(QString output) : m_output(std::move(output)) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        event->acceptProposedAction();
        const QByteArray url = event->mimeData()->urls().value(0).toString().toUtf8();
        QFile file(m_output + QStringLiteral(".part"));
        if (file.open(QIODevice::WriteOnly) && file.write(url) == url.size() && file.flush())
            file.rename(m_output);
    }

private:
    QString m_output;
};

constexpr QRect dropArea(1000, 80, 300, 240);

} // namespace

class HistoryWindowX11 : public HistoryWindowFixture
{
protected:
    QPoint globalCentre(HistoryWindow &window, const QUuid &id)
    {
        HistoryTileView &view = *window.tileView();
        return view.viewport()->mapToGlobal(view.tileRect(id).center());
    }

    HistoryWindow &placed()
    {
        HistoryWindow &window = show();
        window.move(40, 40);
        EXPECT_TRUE(waitUntil(
            [&] { return window.pos() == QPoint(40, 40) || window.geometry().topLeft().x() >= 40; }));
        window.activateWindow();
        EXPECT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
        return window;
    }
};

// Not a test of its own: the drop target of aTileDraggedOntoAnotherClientGivesItsFile, in a child process.
TEST(HistoryDropTarget, Serve)
{
    const QString output = qEnvironmentVariable("QUILLO_DROP_OUTPUT");
    if (output.isEmpty())
        GTEST_SKIP() << "only run as the child of the drag test";
    DropTarget target(output);
    target.setWindowTitle(QStringLiteral("drop target"));
    target.setGeometry(dropArea);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target, 5000));
    std::printf("ready\n");
    std::fflush(stdout);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(output); }, 60000));
}

TEST_F(HistoryWindowX11, shiftAndCtrlClicksFromTheKeyboardAndPointer)
{
    const QList<QUuid> ids = addShots(6); // shown newest first
    HistoryWindow &window = placed();
    const HistoryBrowser &browser = window.browser();
    const auto clickWith = [&](const QUuid &id, const QString &key) {
        const QPoint at = globalCentre(window, id);
        QStringList gesture = moveTo(at);
        if (!key.isEmpty())
            gesture += {QStringLiteral("keydown"), key};
        gesture += {QStringLiteral("click"), QStringLiteral("1")};
        if (!key.isEmpty())
            gesture += {QStringLiteral("keyup"), key};
        xdotool(gesture);
    };
    clickWith(ids[5], {});
    ASSERT_TRUE(waitUntil([&] { return browser.selection() == QSet<QUuid>{ids[5]}; }));
    clickWith(ids[2], QStringLiteral("shift"));
    ASSERT_TRUE(waitUntil([&] { return browser.selection().size() == 4; }));
    EXPECT_EQ(browser.selection(), (QSet<QUuid>{ids[5], ids[4], ids[3], ids[2]}));
    clickWith(ids[0], QStringLiteral("ctrl"));
    ASSERT_TRUE(waitUntil([&] { return browser.selection().size() == 5; }));
    EXPECT_TRUE(browser.selection().contains(ids[0]));
    EXPECT_EQ(browser.anchor(), ids[0]);
}

TEST_F(HistoryWindowX11, editMenuDeleteAndTheDeleteKeyTakeTheSelection)
{
    const QList<QUuid> ids = addShots(3);
    HistoryWindow &window = placed();
    const auto select = [&](const QUuid &id) {
        xdotool(moveTo(globalCentre(window, id)) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(waitUntil([&] { return window.browser().selection() == QSet<QUuid>{id}; }));
    };
    // Alt+E opens the Edit menu, D chooses Delete.
    select(ids[1]);
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("alt+e"),
             QStringLiteral("d")});
    ASSERT_TRUE(waitUntil([&] { return !store->item(ids[1]); }));
    EXPECT_EQ(store->items().size(), 2);
    select(ids[0]);
    xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
    ASSERT_TRUE(waitUntil([&] { return !store->item(ids[0]); }));
    store->flush();
    EXPECT_FALSE(QFileInfo::exists(folder(ids[0])));
    EXPECT_FALSE(QFileInfo::exists(folder(ids[1])));
    EXPECT_TRUE(QFileInfo::exists(folder(ids[2])));
}

// New results open at their first row; Escape in the search field clears the search.
TEST_F(HistoryWindowX11, newResultsStartAtTheTopAndEscapeClearsTheSearch)
{
    const QList<QUuid> ids = addShots(40);
    // Enough pinned items that the Pinned filter scrolls too.
    for (int i = 0; i < 30; ++i)
        store->setPinned(ids[i], true);
    HistoryWindow &window = placed();
    QScrollBar *scroll = window.tileView()->verticalScrollBar();
    const auto scrollDown = [&] {
        xdotool(moveTo(globalCentre(window, store->items().first().id)) +
                QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("12"),
                            QStringLiteral("5")});
        ASSERT_TRUE(waitUntil([&] { return scroll->value() > 200; }));
    };
    scrollDown();
    const QPoint search = window.searchEdit()->mapToGlobal(window.searchEdit()->rect().center());
    xdotool(moveTo(search) + QStringList{QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("type"),
                                         QStringLiteral("terminal")});
    ASSERT_TRUE(waitUntil([&] { return window.searchEdit()->text() == QStringLiteral("terminal"); }));
    EXPECT_EQ(scroll->value(), 0);

    scrollDown();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return window.searchEdit()->text().isEmpty(); }));
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_TRUE(window.isVisible());

    scrollDown();
    for (QAbstractButton *segment : window.filterControl()->segments()) {
        if (segment->text() == QStringLiteral("Pinned"))
            xdotool(moveTo(segment->mapToGlobal(segment->rect().center())) +
                    QStringList{QStringLiteral("click"), QStringLiteral("1")});
    }
    ASSERT_TRUE(waitUntil([&] { return window.browser().filter() == HistoryBrowser::Filter::pinned; }));
    ASSERT_GT(scroll->maximum(), 200) << "the pinned items scroll as well";
    EXPECT_EQ(scroll->value(), 0);
    saveScreenshot(window, QStringLiteral("x11-pinned-filter"));
}

// Edit, by double click, on an item whose image is gone says so, as Copy does.
TEST_F(HistoryWindowX11, editingAnItemWhoseImageIsMissingSaysSo)
{
    const QList<QUuid> ids = addShots(2);
    QFile::remove(file(ids[1], "image.png"));
    HistoryWindow &window = placed();
    xdotool(moveTo(globalCentre(window, ids[1])) + QStringList{QStringLiteral("click"),
                                                               QStringLiteral("--repeat"),
                                                               QStringLiteral("2"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return window.toast().message() == HistoryItemActions::openFailedText(); }));
    EXPECT_TRUE(editor.opened.isEmpty());
    saveScreenshot(window, QStringLiteral("x11-edit-missing"));
}

TEST_F(HistoryWindowX11, aTileDraggedOntoAnotherClientGivesItsFile)
{
    const QList<QUuid> ids = addShots(2);
    const QString output = m_dir.filePath(QStringLiteral("dropped"));
    QProcess target;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLO_DROP_OUTPUT"), output);
    target.setProcessEnvironment(environment);
    target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    target.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=HistoryDropTarget.Serve")});
    ASSERT_TRUE(waitUntil([&] { return target.readAllStandardOutput().contains("ready"); }, 20000));

    HistoryWindow &window = placed();
    // Below the hover buttons: the tile's name line.
    HistoryTileView &view = *window.tileView();
    const QRect tile = view.tileRect(ids[0]);
    const QPoint from = view.viewport()->mapToGlobal(QPoint(tile.center().x(), tile.bottom() - 8));
    QStringList gesture = moveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 20; ++step)
        gesture += moveTo(from + (dropArea.center() - from) * step / 20);
    gesture += moveTo(dropArea.center() + QPoint(3, 3)) + moveTo(dropArea.center() + QPoint(5, 5));
    gesture += QStringList{QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"),
                           QStringLiteral("1")};
    QProcess user;
    user.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), gesture);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(output); }, 20000));
    user.waitForFinished(10000);
    target.waitForFinished(10000);

    QFile dropped(output);
    ASSERT_TRUE(dropped.open(QIODevice::ReadOnly));
    const QUrl url(QString::fromUtf8(dropped.readAll()));
    EXPECT_EQ(url, QUrl::fromLocalFile(file(ids[0], "image.png")));
    EXPECT_EQ(QImage(url.toLocalFile()).size(), QSize(320, 200));
}

TEST_F(HistoryWindowX11, threeItemsExportedAsWebpIntoANewFolder)
{
    const QList<QUuid> ids = addShots(3);
    const QString folder = m_dir.filePath(QStringLiteral("Exported Shots"));
    chosenFolder = folder; // what the user picks in the folder dialog
    HistoryWindow &window = placed();
    const auto clickAt = [](QWidget *widget, QPoint local) {
        xdotool(moveTo(widget->mapToGlobal(local)) +
                QStringList{QStringLiteral("click"), QStringLiteral("1")});
    };
    const auto clickOn = [&](QWidget *widget) { clickAt(widget, widget->rect().center()); };

    clickAt(window.tileView()->viewport(), window.tileView()->tileRect(ids[2]).center());
    ASSERT_TRUE(waitUntil([&] { return window.browser().selection().size() == 1; }));
    xdotool(moveTo(globalCentre(window, ids[0])) +
            QStringList{QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("click"),
                        QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("shift")});
    ASSERT_TRUE(waitUntil([&] { return window.browser().selection().size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return window.exportButton()->isVisible(); }));
    EXPECT_EQ(window.exportButton()->text(), QStringLiteral("Export 3…"));

    clickOn(window.exportButton());
    ASSERT_TRUE(waitUntil([&] { return window.exportSheet() && window.exportSheet()->isVisible(); }));
    BatchExportSheet *sheet = window.exportSheet();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    for (QAbstractButton *segment : sheet->formatControl()->segments())
        if (segment->text() == QStringLiteral("WebP"))
            clickOn(segment);
    ASSERT_TRUE(waitUntil([&] { return sheet->qualityText()->isVisible(); }));

    // Focus the knob (a click on it moves nothing), then seven steps of 1 % to the left: 85 % to 80 %.
    QSlider *slider = sheet->qualitySlider()->slider();
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_All;
    const QRect knob =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    clickAt(slider, knob.center());
    ASSERT_TRUE(waitUntil([&] { return slider->hasFocus(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Left"),
             QStringLiteral("Left"), QStringLiteral("Left"), QStringLiteral("Left"), QStringLiteral("Left"),
             QStringLiteral("Left"), QStringLiteral("Left")});
    ASSERT_TRUE(waitUntil([&] { return sheet->qualityText()->text() == QStringLiteral("80%"); }))
        << sheet->qualityText()->text().toStdString();

    clickOn(sheet->chooseButton());
    ASSERT_TRUE(waitUntil([&] { return sheet->folderLabel()->text() == QStringLiteral("Exported Shots"); }));
    saveScreenshot(*sheet, QStringLiteral("export-sheet-x11"));

    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] { return !window.exportSheet(); }, 20000));
    EXPECT_EQ(window.toast().message(), QStringLiteral("Exported 3 to Exported Shots"));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 3);
    for (const QString &file : files) {
        EXPECT_TRUE(file.endsWith(QStringLiteral(".webp"))) << file.toStdString();
        EXPECT_EQ(fileBytes(folder + u'/' + file).mid(8, 4), QByteArray("WEBP"));
    }
}

} // namespace quillo::test
