// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The history's text indexing as a user meets it: the program in the tray, a window showing known text, the
// fullscreen key, and the record of the capture in the history folder; then the Advanced page's switch.
#include "app/EndToEndSession.h"
#include "text/TextRecognizer.h"

#include <QJsonObject>

#include <QPainter>
#include <QRasterWindow>
#include <QTest>
#include <algorithm>

namespace {

using namespace quillo::test;

// A frameless window of this test's own client showing one line of large text.
class TextWindow : public QRasterWindow
{
public:
    TextWindow(const QString &text, const QRect &geometry) : m_text(text)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(geometry);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            ADD_FAILURE() << "the window never showed";
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area(QPoint(0, 0), size());
        painter.fillRect(area, Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(36);
        painter.setFont(font);
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(area, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

class HistoryEndToEndTest : public EndToEndTest
{
protected:
    QString historyRoot() const { return m_root.filePath(QStringLiteral("data/Quillo/History")); }

    QList<QJsonObject> records() const
    {
        QList<QJsonObject> found;
        for (const QString &file : filesUnder(historyRoot())) {
            if (!file.endsWith(QStringLiteral("/meta.json")))
                continue;
            QFile meta(file);
            if (meta.open(QIODevice::ReadOnly))
                found << QJsonDocument::fromJson(meta.readAll()).object();
        }
        return found;
    }

    // A second start hands over to the running program, which shows its settings window.
    std::optional<QRect> openSettings()
    {
        QProcess second;
        startQuillo(second, {});
        second.waitForFinished(10000);
        return waitForSettledWindow(anyRole, [](const QRect &r) {
            return r.width() >= 720 && r.width() < 1000 && r.height() >= 520;
        });
    }

    // The centre of the first line in the window's pixels that holds label, read as a user reads it.
    static std::optional<QPoint> findLabel(const QRect &window, const QString &label)
    {
        std::optional<QPoint> at;
        waitUntil([&] {
            const QImage shot = screenPixels(window);
            const std::optional<quillo::TextRecognizer::Result> read =
                quillo::TextRecognizer::recognize(shot, false, {}, true);
            for (const quillo::TextRecognizer::Line &line :
                 read ? read->lines : QList<quillo::TextRecognizer::Line>()) {
                if (line.text.contains(label)) {
                    const QPointF centre = line.box.center();
                    at = window.topLeft() +
                         QPoint(int(centre.x() * window.width()), int(centre.y() * window.height()));
                    return true;
                }
            }
            return false;
        });
        return at;
    }
};

TEST_F(HistoryEndToEndTest, ACapturedWindowsTextIsKeptAndSwitchingIndexingOffClearsIt)
{
    TextWindow window(QStringLiteral("Quarterly invoice 2024"), QRect(300, 300, 900, 240));
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("400")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<QJsonObject> all = records();
            return all.size() == 1 &&
                   all.first()
                       .value(QStringLiteral("text"))
                       .toString()
                       .contains(QStringLiteral("Quarterly invoice 2024")) &&
                   all.first().value(QStringLiteral("textIndexed")).toBool();
        },
        60000))
        << "the record holds the window's text";

    const std::optional<QRect> settings = openSettings();
    ASSERT_TRUE(settings);
    // Advanced, the tenth row of the sidebar (rows 30 points high, 12 down; see the settings pages' test).
    const QPoint advanced = settings->topLeft() + QPoint(60, 12 + 15 + 30 * 9);
    ASSERT_TRUE(waitForRedrawn(*settings, [&] { clickAt(advanced); })) << "the Advanced page";
    // The History group lies below the fold: scroll the page to its end.
    xdotool({QStringLiteral("mousemove"), QString::number(settings->center().x() + 100),
             QString::number(settings->center().y())});
    for (int i = 0; i < 15; ++i)
        xdotool({QStringLiteral("click"), QStringLiteral("5")});
    ASSERT_TRUE(waitForDrawn(*settings));
    saveScreenshot(QStringLiteral("history-e2e-advanced.png"));
    const std::optional<QPoint> label = findLabel(*settings, QStringLiteral("Index text for search"));
    ASSERT_TRUE(label) << "the switch's row";
    // The switch sits at the row's trailing edge, inside the page's margin and scroll bar.
    clickAt(QPoint(settings->right() - 66, label->y()));
    ASSERT_TRUE(waitUntil([&] {
        const QList<QJsonObject> all = records();
        return all.size() == 1 && !all.first().contains(QStringLiteral("text")) &&
               !all.first().contains(QStringLiteral("textIndexed"));
    })) << "switching indexing off clears the record's text";
    saveScreenshot(QStringLiteral("history-e2e-indexing-off.png"));
}

TEST_F(HistoryEndToEndTest, TheHistoryShortcutShowsTodaysCapturesSearchFindsOneAndDeleteRemovesIt)
{
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("shortcut_captureHistory"), QStringLiteral("Ctrl+Shift+H"));
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    // Three captures of three different texts.
    const QStringList texts = {QStringLiteral("Alpha report"), QStringLiteral("Quarterly invoice 2024"),
                               QStringLiteral("Gamma notes")};
    for (int i = 0; i < texts.size(); ++i) {
        TextWindow window(texts.at(i), QRect(300, 300, 900, 240));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("400")});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
        ASSERT_TRUE(waitUntil([&] { return records().size() == i + 1; }, 20000)) << "capture " << i;
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<QJsonObject> all = records();
            return std::all_of(all.begin(), all.end(), [](const QJsonObject &r) {
                return r.value(QStringLiteral("textIndexed")).toBool();
            });
        },
        90000))
        << "every capture's text is read";

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+h")});
    const std::optional<QRect> window =
        waitForSettledWindow(anyRole, [](const QRect &r) { return r.width() >= 640 && r.height() >= 400; });
    ASSERT_TRUE(window) << "the history window";
    ASSERT_TRUE(waitForDrawn(*window));
    saveScreenshot(QStringLiteral("history-e2e-window.png"));
    EXPECT_TRUE(findLabel(*window, QStringLiteral("TODAY"))) << "the day header";
    EXPECT_TRUE(findLabel(*window, QStringLiteral("3 captures"))) << "the footer";

    // The toolbar's row, found by its title under the menu bar: the search field sits right of the
    // filters, left of the layout buttons.
    const std::optional<QPoint> title = findLabel(*window, QStringLiteral("Capture History"));
    ASSERT_TRUE(title) << "the window's title in its toolbar";
    clickAt(QPoint(window->right() - 182, title->y()));
    ASSERT_TRUE(waitForRedrawn(*window, [] {
        xdotool({QStringLiteral("type"), QStringLiteral("invoice")});
    }));
    ASSERT_TRUE(waitForDrawn(*window));
    saveScreenshot(QStringLiteral("history-e2e-search.png"));
    EXPECT_TRUE(findLabel(*window, QStringLiteral("invoice 2024"))) << "the matching capture's excerpt";

    // The one tile left: select it by its name line (the picture shows buttons under the pointer), then
    // Delete.
    clickAt(QPoint(window->left() + 16 + 60, title->y() + 27 + 16 + 28 + 132));
    xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
    ASSERT_TRUE(waitUntil([&] { return records().size() == 2; })) << "the selected item's folder is removed";
    for (const QJsonObject &left : records())
        EXPECT_FALSE(left.value(QStringLiteral("text")).toString().contains(QStringLiteral("invoice")));
}

} // namespace

// The item folders as a user finds them: a capture's image, thumbnail and record; SIGTERM while one is
// written still leaves it complete; history switched off and a restart leave only a garbled record's folder.
TEST_F(HistoryEndToEndTest, CapturesAreKeptWholeThroughSigtermAndHistoryOffKeepsOnlyAGarbledRecord)
{
    const auto itemFolders = [&] {
        return QDir(historyRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    };
    // Every folder has an image that decodes, a thumbnail of at most 480 pixels and a record naming the size.
    const auto expectComplete = [&](const QString &folder) {
        SCOPED_TRACE(folder.toStdString());
        const QDir dir(QDir(historyRoot()).filePath(folder));
        const QImage image(dir.filePath(QStringLiteral("image.png")));
        EXPECT_EQ(image.size(), QSize(1920, 1080));
        const QImage thumbnail(dir.filePath(QStringLiteral("thumb.jpg")));
        EXPECT_EQ(thumbnail.size(), QSize(480, 270));
        QFile meta(dir.filePath(QStringLiteral("meta.json")));
        ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
        const QJsonObject record = QJsonDocument::fromJson(meta.readAll()).object();
        EXPECT_EQ(record.value(QStringLiteral("id")).toString(), folder);
        EXPECT_EQ(record.value(QStringLiteral("bytes")).toInteger(),
                  QFileInfo(dir.filePath(QStringLiteral("image.png"))).size());
    };
    TextWindow window(QStringLiteral("Kept whole"), QRect(300, 300, 900, 240));
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    // An item is built in a hidden folder and appears whole.
    ASSERT_TRUE(waitUntil([&] { return records().size() == 1 && itemFolders().size() == 1; }, 20000))
        << "the first capture's record";
    expectComplete(itemFolders().first());

    // SIGTERM as soon as the second capture's folder appears, while its files are being written.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    ASSERT_TRUE(waitUntil([&] { return itemFolders().size() == 2; }, 20000)) << "the second capture's folder";
    m_quillo.terminate();
    ASSERT_TRUE(m_quillo.waitForFinished(30000));
    for (const QString &folder : itemFolders())
        expectComplete(folder);

    const QString garbled = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const QByteArray garbage("{\"id\": \"6F9619FF-8B86-D011-B42D-00C04FC964FF\", \"createdAt\": ");
    ASSERT_TRUE(QDir(historyRoot()).mkdir(garbled));
    QFile planted(QDir(historyRoot()).filePath(garbled + QStringLiteral("/meta.json")));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write(garbage);
    planted.close();
    QJsonObject off = capturingSettings();
    off.insert(QStringLiteral("history"), 0);
    writeSettings(off);
    ASSERT_TRUE(startInTray());
    EXPECT_TRUE(waitUntil([&] { return itemFolders() == QStringList{garbled}; }, 20000))
        << itemFolders().join(u' ').toStdString();
    QFile kept(planted.fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
}

// The X toolkit's message window on the bare desktop, captured whole with the fullscreen key: its line's
// first word sits right beside the scroll bar's thumb, and a search for it must find the capture. It is
// drawn in whatever fonts the machine has (the X server's bitmap fonts when xfonts-base is installed, its
// built-in ones otherwise), as on a user's desktop.
TEST_F(HistoryEndToEndTest, EveryWordOfAMessageWindowIsKeptForSearch)
{
    QProcess message;
    message.setProcessEnvironment(withMachineFonts(QProcessEnvironment::systemEnvironment()));
    message.start(
        QStringLiteral("xmessage"),
        {QStringLiteral("-center"), QStringLiteral("Quarterly invoice 2024 for the northern warehouse")});
    ASSERT_TRUE(message.waitForStarted());
    ASSERT_TRUE(waitUntil([] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QStringLiteral("xmessage")});
        return search.waitForFinished() && search.exitCode() == 0;
    })) << "the message window";
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    QString text;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<QJsonObject> all = records();
            if (all.size() != 1 || !all.first().value(QStringLiteral("textIndexed")).toBool())
                return false;
            text = all.first().value(QStringLiteral("text")).toString();
            return true;
        },
        60000))
        << "the capture's text is read";
    for (const char *word : {"Quarterly", "invoice", "2024", "northern"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " in\n" << text.toStdString();
    message.kill();
    message.waitForFinished();
}
