// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryBrowser.h"
#include "ControllableTextService.h"
#include "HistoryTestSupport.h"

#include <QSignalSpy>

using namespace quillo;
using namespace quillo::test;

namespace {

// Runs with TZ=America/New_York (see CMakeLists.txt), so that the day sections meet a real DST change.
class HistoryBrowserTest : public HistoryFixture
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_store =
            std::make_unique<HistoryStore>(HistoryStore::Dependencies{.prefs = m_prefs,
                                                                      .root = root(),
                                                                      .now = [this] { return m_now; },
                                                                      .text = [this] { return &m_text; }});
        ASSERT_TRUE(waitUntil([&] { return m_store->isLoaded(); }));
        m_browser = std::make_unique<HistoryBrowser>(
            HistoryBrowser::Dependencies{*m_store, m_prefs.history(), [this] { return m_now; }});
    }

    // A screenshot taken at local time `at` from app, whose image reads text.
    QUuid add(const QString &app, const QDateTime &at, std::optional<QString> text = std::nullopt)
    {
        CaptureResult::Fields fields;
        fields.appName = app;
        fields.createdAt = at;
        const auto result = CaptureResult::create(quadrants(), 1, CaptureResult::Kind::area, fields);
        m_store->add(result);
        EXPECT_TRUE(waitUntil([&] { return m_text.pending.size() == 1; }));
        m_text.answer(text);
        EXPECT_TRUE(waitUntil([&] { return !m_store->isIndexing(); }));
        return result->id();
    }

    static QDateTime local(int month, int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::LocalTime);
    }

    QStringList names(const QList<HistoryItem> &items, const QHash<QUuid, QString> &letters) const
    {
        QStringList out;
        for (const HistoryItem &item : items)
            out << letters.value(item.id, QStringLiteral("?"));
        return out;
    }

    ControllableTextService m_text;
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<HistoryBrowser> m_browser;
};

TEST_F(HistoryBrowserTest, VisibleItemsFollowTheFilterTheQueryAndTheIndexingSetting)
{
    m_now = local(6, 1, 12);
    QHash<QUuid, QString> letter;
    const QUuid safari =
        add(QStringLiteral("Safari"), local(6, 1, 9), QStringLiteral("Quarterly Invoice 2024"));
    const QUuid cafe = add(QStringLiteral("Terminal"), local(6, 1, 10), QStringLiteral("Café menu"));
    const QUuid bare = add(QStringLiteral("Finder"), local(6, 1, 11));
    letter[safari] = QStringLiteral("safari");
    letter[cafe] = QStringLiteral("cafe");
    letter[bare] = QStringLiteral("bare");
    m_store->replaceImage(cafe, quadrants(Qt::green), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return m_text.pending.size() == 1; }));
    m_text.answer(QStringLiteral("Café menu"));
    ASSERT_TRUE(waitUntil([&] { return !m_store->isIndexing(); }));
    m_store->setPinned(bare, true);
    const QString movie = m_dir.filePath(QStringLiteral("Recording.mp4"));
    writeBytes(movie, "movie");
    letter[*m_store->addRecording(QUrl::fromLocalFile(movie), std::nullopt, false, 3)] =
        QStringLiteral("movie");

    using F = HistoryBrowser::Filter;
    const struct
    {
        F filter;
        const char *query;
        bool indexing;
        QStringList visible;
    } cases[] = {
        {F::all, "", true, {"movie", "bare", "cafe", "safari"}},
        {F::all, "   ", true, {"movie", "bare", "cafe", "safari"}},
        {F::edited, "", true, {"cafe"}},
        {F::pinned, "", true, {"bare"}},
        {F::videos, "", true, {"movie"}},
        {F::all, "safari png", true, {"safari"}},
        {F::all, "invoice 2024", true, {"safari"}},
        {F::all, "invoice 2024", false, {}},
        {F::all, "cafe", true, {"cafe"}},
        {F::all, "cafe", false, {}},
        {F::all, "terminal", false, {"cafe"}},
        {F::pinned, "   ", false, {"bare"}},
        {F::all, "mp4", true, {"movie"}},
        {F::edited, "invoice", true, {}},
        {F::all, "quarterly finder", true, {}},
    };
    // With indexing on first; switching it off clears the texts, and the search looks at names and
    // applications only.
    for (const bool indexing : {true, false}) {
        m_prefs.history().setIndexHistoryText(indexing);
        for (const auto &c : cases) {
            if (c.indexing != indexing)
                continue;
            m_browser->setFilter(c.filter);
            m_browser->setQuery(QString::fromUtf8(c.query));
            EXPECT_EQ(names(m_browser->visibleItems(), letter), c.visible)
                << HistoryBrowser::label(c.filter).toStdString() << " '" << c.query << "' indexing "
                << indexing;
        }
    }
}

TEST_F(HistoryBrowserTest, TilesCarryAnExcerptOnlyWhenTheTextExplainsTheMatchAndIndexingIsOn)
{
    m_now = local(6, 1, 12);
    const QUuid id = add(QStringLiteral("Safari"), local(6, 1, 9), QStringLiteral("My Résumé 2024"));
    m_browser->click(id, Qt::NoModifier);
    m_browser->setQuery(QStringLiteral("safari resume"));
    const HistoryBrowser::Tile tile = m_browser->makeTile(*m_store->item(id));
    ASSERT_TRUE(tile.snippet);
    EXPECT_EQ(tile.snippet->text, QStringLiteral("My Résumé 2024"));
    EXPECT_TRUE(tile.selected);
    EXPECT_EQ(tile.selectionCount, 1);
    m_browser->setQuery(QStringLiteral("safari"));
    EXPECT_FALSE(m_browser->makeTile(*m_store->item(id)).snippet);
    m_browser->setQuery(QStringLiteral("resume"));
    m_prefs.history().setIndexHistoryText(false);
    EXPECT_FALSE(m_browser->makeTile(*m_store->item(id)).snippet);
}

TEST_F(HistoryBrowserTest, DaySectionsFollowTheLocalCalendarOverMidnightAndDaylightSaving)
{
    // 9 March 2025: clocks in New York jump from 2:00 to 3:00, a day of 23 hours.
    m_now = local(3, 10, 0, 5);
    QHash<QUuid, QString> letter;
    letter[add(QStringLiteral("a"), local(3, 10, 0, 1))] = QStringLiteral("justAfterMidnight");
    letter[add(QStringLiteral("b"), local(3, 9, 23, 59))] = QStringLiteral("lateYesterday");
    letter[add(QStringLiteral("c"), local(3, 9, 0, 30))] = QStringLiteral("beforeTheJump");
    letter[add(QStringLiteral("d"), local(3, 9, 3, 30))] = QStringLiteral("afterTheJump");
    letter[add(QStringLiteral("e"), local(3, 8, 23, 0))] = QStringLiteral("saturday");
    letter[add(QStringLiteral("f"), local(3, 3, 12, 0))] = QStringLiteral("monday");
    const QList<HistoryBrowser::DaySection> sections = m_browser->daySections();
    QStringList titles;
    QList<QStringList> contents;
    for (const auto &section : sections) {
        titles << section.title;
        contents << names(section.items, letter);
    }
    EXPECT_EQ(titles, (QStringList{"Today", "Yesterday", "Saturday, March 8", "Monday, March 3"}));
    EXPECT_EQ(contents, (QList<QStringList>{{"justAfterMidnight"},
                                            {"lateYesterday", "afterTheJump", "beforeTheJump"},
                                            {"saturday"},
                                            {"monday"}}));
    EXPECT_EQ(names(m_browser->orderedItems(), letter),
              (QStringList{"justAfterMidnight", "lateYesterday", "afterTheJump", "beforeTheJump", "saturday",
                           "monday"}));
}

TEST_F(HistoryBrowserTest, EveryItemLandsInItsLocalDayAcrossBothDaylightSavingChanges)
{
    // Every 47 minutes over three days around each change of 2025 in New York (23- and 25-hour days).
    m_now = local(12, 1, 12);
    for (const QDate &middle : {QDate(2025, 3, 9), QDate(2025, 11, 2)}) {
        const QDateTime from(middle.addDays(-1), QTime(0, 0), Qt::LocalTime);
        for (QDateTime at = from; at < from.addDays(3); at = at.addSecs(47 * 60))
            add(QStringLiteral("Terminal"), at);
    }
    QDate previous;
    qsizetype count = 0;
    for (const HistoryBrowser::DaySection &section : m_browser->daySections()) {
        ASSERT_FALSE(section.items.isEmpty());
        const QDate date = section.items.constFirst().createdDate().toLocalTime().date();
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        EXPECT_TRUE(!previous.isValid() || date < previous) << "one section per day, newest first";
        EXPECT_EQ(section.title, QLocale().toString(date, QStringLiteral("dddd, MMMM d")));
        for (const HistoryItem &item : section.items)
            EXPECT_EQ(item.createdDate().toLocalTime().date(), date)
                << item.createdDate().toString().toStdString();
        previous = date;
        count += section.items.size();
    }
    EXPECT_EQ(count, m_store->items().size());
}

class HistoryClicks : public HistoryBrowserTest
{
protected:
    void SetUp() override
    {
        HistoryBrowserTest::SetUp();
        m_now = local(6, 1, 12);
        // A is the newest, so the display order is A to F.
        for (int i = 0; i < 6; ++i) {
            const QUuid id = add(QStringLiteral("App"), local(6, 1, 11, 50 - i));
            m_ids[QString(QChar(u'A' + i))] = id;
            m_letters[id] = QString(QChar(u'A' + i));
        }
    }

    void click(const char *letter, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        m_browser->click(m_ids.value(QString::fromLatin1(letter)), modifiers);
    }

    QString selection() const
    {
        QStringList letters;
        for (const QUuid &id : m_browser->selection())
            letters << m_letters.value(id);
        letters.sort();
        return letters.join(QString());
    }

    QString anchor() const { return m_browser->anchor() ? m_letters.value(*m_browser->anchor()) : QString(); }

    QHash<QString, QUuid> m_ids;
    QHash<QUuid, QString> m_letters;
};

TEST_F(HistoryClicks, TheClickTable)
{
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers command = Qt::ControlModifier;
    const struct
    {
        const char *item;
        Qt::KeyboardModifiers modifiers;
        const char *selection;
        const char *anchor;
    } steps[] = {
        {"A", {}, "A", "A"},      {"D", shift, "ABCD", "A"}, {"F", shift | command, "ABCDEF", "A"},
        {"C", shift, "ABC", "A"}, {"B", {}, "B", "B"},       {"E", command, "BE", "E"},
        {"C", shift, "CDE", "E"}, {"D", command, "CE", "D"}, {"D", command, "CDE", "D"},
    };
    for (const auto &step : steps) {
        click(step.item, step.modifiers);
        EXPECT_EQ(selection(), QString::fromLatin1(step.selection)) << "after " << step.item;
        EXPECT_EQ(anchor(), QString::fromLatin1(step.anchor)) << "after " << step.item;
    }
    // The anchor's item deleted: a Shift-click toggles and becomes the anchor.
    m_browser->deleteItems({m_ids.value("D")});
    EXPECT_EQ(selection(), QStringLiteral("CE"));
    click("B", shift);
    EXPECT_EQ(selection(), QStringLiteral("BCE"));
    EXPECT_EQ(anchor(), QStringLiteral("B"));
}

TEST_F(HistoryClicks, SelectAllTakesTheVisibleItemsAndDeletingHiddenOnesAsksFirst)
{
    m_store->setPinned(m_ids.value("B"), true);
    m_store->setPinned(m_ids.value("C"), true);
    m_browser->setFilter(HistoryBrowser::Filter::pinned);
    m_browser->selectAllVisible();
    EXPECT_EQ(selection(), QStringLiteral("BC"));

    m_browser->setFilter(HistoryBrowser::Filter::all);
    click("E", Qt::ControlModifier);
    m_browser->setQuery(QStringLiteral("nothing-matches"));
    QSignalSpy asked(m_browser.get(), &HistoryBrowser::deleteConfirmationNeeded);
    m_browser->deleteSelection();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().first().toString(),
              QStringLiteral("Delete 3 items, 3 of them hidden by the filter or the search?"));
    EXPECT_EQ(m_store->items().size(), 6) << "nothing goes before the answer";
    m_browser->cancelDelete();
    m_browser->confirmDelete();
    EXPECT_EQ(m_store->items().size(), 6) << "a cancelled question stays cancelled";

    m_browser->setQuery(QString());
    m_browser->setFilter(HistoryBrowser::Filter::pinned);
    m_browser->deleteSelection();
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.last().first().toString(),
              QStringLiteral("Delete 3 items, 1 of them hidden by the filter or the search?"));
    m_browser->confirmDelete();
    m_store->flush();
    EXPECT_EQ(m_store->items().size(), 3);
    EXPECT_EQ(selection(), QString());
    for (const char *gone : {"B", "C", "E"})
        EXPECT_FALSE(QFileInfo::exists(folder(m_ids.value(gone)))) << gone;

    // Everything visible: deleted at once, no question.
    m_browser->setFilter(HistoryBrowser::Filter::all);
    click("A");
    m_browser->deleteSelection();
    EXPECT_EQ(asked.count(), 2);
    EXPECT_EQ(m_store->items().size(), 2);
}

} // namespace
