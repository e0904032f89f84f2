// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryTestSupport.h"
#include "history/HistoryBrowser.h"
#include "platform/linux/ApertiumEngine.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "text/OnDeviceTextService.h"
#include "text/TextEngine.h"
#include "text/TextRecognizer.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <sched.h>

using namespace quillo;
using namespace quillo::test;

namespace {

QImage rendered(const QString &text)
{
    QImage image(620, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(QColor(25, 25, 25));
    painter.drawText(QPoint(20, 55), text);
    return image;
}

// Threads of this process that run under SCHED_IDLE (field 41 of /proc/self/task/N/stat).
int idleThreads()
{
    int count = 0;
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        const QByteArray stat = fileBytes(tasks.next() + QStringLiteral("/stat"));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // Fields after the name start at field 3.
        if (fields.size() > 38 && fields[38].toInt() == SCHED_IDLE)
            ++count;
    }
    return count;
}

// Light grey prose on a dark terminal placed on a blue desktop.
QImage terminalOnDesktop(const QStringList &lines)
{
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(QColor(58, 110, 165));
    QPainter painter(&screen);
    painter.fillRect(QRect(300, 200, 700, 40 + 20 * int(lines.size())), QColor(30, 30, 30));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(220, 220, 220));
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(312, 230 + 20 * int(i)), lines[i]);
    return screen;
}

// The words of a text in lower case, without the signs around them.
QSet<QString> wordsOf(const QString &text)
{
    QSet<QString> words;
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts))
        words.insert(word.toCaseFolded());
    return words;
}

// The drawn words that a reading holds.
QStringList found(const QStringList &drawn, const QString &reading)
{
    const QSet<QString> read = wordsOf(reading);
    QStringList result;
    for (const QString &word : drawn) {
        if (read.contains(word.toCaseFolded()))
            result << word;
    }
    return result;
}

// One plain engine call on the whole picture, with the engine's own page layout.
QString plainReading(const QImage &image)
{
    TextEngine::Options options = TextRecognizer::engineOptions({}, false);
    options.pageLayout = true;
    const std::optional<QList<TextObservation>> lines = TextEngine::read(image, options);
    QStringList texts;
    for (const TextObservation &line : lines.value_or(QList<TextObservation>()))
        texts << line.text;
    return texts.join(u'\n');
}

class HistoryRealTextTest : public HistoryFixture
{
protected:
    ManualScheduler m_scheduler;
    FakeWindowSystem m_windows;
    ScreenToast m_toast{m_scheduler, m_windows};
    OnDeviceTextService m_text{
        {m_prefs.text(), m_toast, m_scheduler, m_windows, std::make_shared<ApertiumEngine>()}};

    std::unique_ptr<HistoryStore> openWithText()
    {
        auto store =
            std::make_unique<HistoryStore>(HistoryStore::Dependencies{.prefs = m_prefs,
                                                                      .root = root(),
                                                                      .now = [this] { return m_now; },
                                                                      .text = [this] { return &m_text; }});
        EXPECT_TRUE(waitUntil([&] { return store->isLoaded(); }));
        return store;
    }
};

TEST_F(HistoryRealTextTest, ARenderedInvoiceIsFoundByItsWordsWithoutAccents)
{
    auto store = openWithText();
    const auto result = capture(rendered(QStringLiteral("Invoice 2024 Résumé")));
    store->add(result);
    ASSERT_TRUE(waitUntil([&] { return store->item(result->id())->textIndexed == true; }, 60000));
    const std::optional<QString> text = store->item(result->id())->text;
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("Résumé"))) << text->toStdString();
    EXPECT_GE(idleThreads(), 1) << "the reading runs at idle priority";

    HistoryBrowser browser({*store, m_prefs.history(), [this] { return m_now; }});
    browser.setQuery(QStringLiteral("resume 2024"));
    const QList<HistoryItem> visible = browser.visibleItems();
    ASSERT_EQ(visible.size(), 1);
    const HistoryBrowser::Tile tile = browser.makeTile(visible.first());
    ASSERT_TRUE(tile.snippet);
    ASSERT_EQ(tile.snippet->strong.size(), 2);
    EXPECT_EQ(tile.snippet->text.mid(tile.snippet->strong[0].start, tile.snippet->strong[0].length),
              QStringLiteral("2024"));
    EXPECT_EQ(tile.snippet->text.mid(tile.snippet->strong[1].start, tile.snippet->strong[1].length),
              QStringLiteral("Résumé"));
    store->flush();
    EXPECT_EQ(record(result->id())->text, text);
}

TEST_F(HistoryRealTextTest, ATallImageCutShortOnDiskIsIndexedWithoutTextAndKept)
{
    m_prefs.history().setIndexHistoryText(false);
    auto store = openWithText();
    QImage tall(620, 5000, QImage::Format_RGB32);
    tall.fill(Qt::white);
    {
        QPainter painter(&tall);
        for (int y = 60; y < tall.height(); y += 120)
            painter.drawImage(0, y, rendered(QStringLiteral("Ledger line %1").arg(y)));
    }
    const auto result = capture(tall);
    store->add(result);
    store->flush();
    // Damaged past the first band, so that the reading fails after it has read some text.
    const QString png = file(result->id(), "image.png");
    QFile image(png);
    ASSERT_TRUE(image.open(QIODevice::ReadWrite));
    const qint64 kept = image.size() * 2 / 3;
    ASSERT_TRUE(image.resize(kept));
    image.close();

    m_prefs.history().setIndexHistoryText(true);
    ASSERT_TRUE(waitUntil([&] { return store->item(result->id())->textIndexed == true; }, 60000));
    EXPECT_EQ(store->item(result->id())->text, std::nullopt);
    EXPECT_EQ(QFileInfo(png).size(), kept) << "the damaged file is left as it is";
    store->flush();
    EXPECT_TRUE(record(result->id())) << "the item stays";
    EXPECT_EQ(store->items().size(), 1);
}

// A tall page's reading leaves its engines (and their memory) behind: they are ended once the indexing has
// had nothing more to read for a while, not kept until the engines' own sweep.
TEST_F(HistoryRealTextTest, TheIndexingsEnginesEndOnceNothingIsLeftToRead)
{
    const TextEngine::Options reading = TextRecognizer::callingThreadOptions();
    TextEngine::release(reading);
    auto store = openWithText();
    const auto first = capture(rendered(QStringLiteral("Harbour ledger 2024")));
    store->add(first);
    ASSERT_TRUE(waitUntil([&] { return store->item(first->id())->textIndexed == true; }, 60000));
    ASSERT_GE(TextEngine::idleEngines(reading), 1);

    // Another item read before the quiet time has passed keeps them for it, and starts the time again.
    m_scheduler.advance(OnDeviceTextService::indexingEnginesKept / 2);
    const auto second = capture(rendered(QStringLiteral("Northern warehouse")));
    store->add(second);
    ASSERT_TRUE(waitUntil([&] { return store->item(second->id())->textIndexed == true; }, 60000));
    m_scheduler.advance(OnDeviceTextService::indexingEnginesKept / 2 + 1);
    EXPECT_GE(TextEngine::idleEngines(reading), 1) << "ended while the history was still reading";

    m_scheduler.advance(OnDeviceTextService::indexingEnginesKept);
    EXPECT_TRUE(waitUntil([&] { return TextEngine::idleEngines(reading) == 0; }, 10000));
}

// The history reads a capture to save memory and time (grey rows, bands), but must find every word one plain
// engine call finds on the same picture: a search for a word the engine reads must find the capture.
TEST_F(HistoryRealTextTest, IndexingFindsEveryWordAPlainReadingOfTheScreenFinds)
{
    const QString message = QStringLiteral("Quarterly invoice 2024 for the northern warehouse");
    const QStringList terminal{QStringLiteral("$ make release"), QStringLiteral("Building harbour ledger"),
                               QStringLiteral("Packing archive quillo 2024")};
    const struct
    {
        const char *name;
        QImage screen;
        QString text; // every word drawn
        QString query;
    } screens[] = {
        // xmessage under Xvfb and openbox, the screen grabbed whole: the scroll bar's thumb beside the line
        // was read into its first word.
        {"message window", QImage(QStringLiteral(QUILLO_HISTORY_FIXTURES "/message-window.png")),
         message + " okay", QStringLiteral("quarterly")},
        {"terminal on a desktop", terminalOnDesktop(terminal), terminal.join(u' '),
         QStringLiteral("harbour")},
    };
    auto store = openWithText();
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.name);
        ASSERT_FALSE(screen.screen.isNull());
        const auto result = capture(screen.screen);
        store->add(result);
        ASSERT_TRUE(waitUntil([&] { return store->item(result->id())->textIndexed == true; }, 60000));
        const QString indexed = store->item(result->id())->text.value_or(QString());
        QStringList drawn = screen.text.split(u' ');
        drawn.removeIf([](const QString &word) { return word == QStringLiteral("$"); });
        const QStringList plain = found(drawn, plainReading(screen.screen));
        const QStringList ours = found(drawn, indexed);
        for (const QString &word : plain)
            EXPECT_TRUE(ours.contains(word)) << word.toStdString() << " in\n" << indexed.toStdString();
        EXPECT_GE(ours.size(), plain.size());

        HistoryBrowser browser({*store, m_prefs.history(), [this] { return m_now; }});
        browser.setQuery(screen.query);
        const QList<HistoryItem> visible = browser.visibleItems();
        EXPECT_TRUE(std::any_of(visible.cbegin(), visible.cend(), [&](const HistoryItem &item) {
            return item.id == result->id();
        })) << indexed.toStdString();
    }
}

// Screens grabbed under Xvfb with openbox in the X server's bitmap fonts (xfonts-base): xmessage in its
// default font, the scroll bar's thumb right beside the line's first word, and xterm in its default font.
// A search for any word the window shows must find the capture.
TEST_F(HistoryRealTextTest, EveryWordOfAWindowInABitmapFontIsFoundBySearch)
{
    const QString message = QStringLiteral("Quarterly invoice 2024 for the northern warehouse okay");
    const struct
    {
        const char *name;
        const char *fixture;
        QString text; // every word drawn
    } screens[] = {
        {"message window in the default bitmap font", "message-window-bitmap-font.png", message},
        {"terminal in its default bitmap font", "terminal-bitmap-font.png",
         QStringLiteral(
             "Quarterly invoice 2024 for the northern warehouse error missing header in module vault")},
    };
    auto store = openWithText();
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.name);
        const QImage image(QStringLiteral(QUILLO_HISTORY_FIXTURES "/") + QLatin1String(screen.fixture));
        ASSERT_FALSE(image.isNull());
        const auto result = capture(image);
        store->add(result);
        ASSERT_TRUE(waitUntil([&] { return store->item(result->id())->textIndexed == true; }, 60000));
        const QString indexed = store->item(result->id())->text.value_or(QString());
        HistoryBrowser browser({*store, m_prefs.history(), [this] { return m_now; }});
        for (const QString &word : screen.text.split(u' ')) {
            browser.setQuery(word);
            const QList<HistoryItem> visible = browser.visibleItems();
            EXPECT_TRUE(std::any_of(visible.cbegin(), visible.cend(),
                                    [&](const HistoryItem &item) { return item.id == result->id(); }))
                << word.toStdString() << " in\n"
                << indexed.toStdString();
        }
    }
}

} // namespace
