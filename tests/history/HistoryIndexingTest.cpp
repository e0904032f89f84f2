// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllableTextService.h"
#include "HistoryTestSupport.h"
#include "support/ManualScheduler.h"

using namespace quillo;
using namespace quillo::test;

namespace {

class HistoryIndexingTest : public HistoryFixture
{
protected:
    std::unique_ptr<HistoryStore> openIndexed(qint64 quietAfterCaptureMs = 10000,
                                              qint64 keptHoldLimitMs = 60000)
    {
        auto store = std::make_unique<HistoryStore>(
            HistoryStore::Dependencies{.prefs = m_prefs,
                                       .root = root(),
                                       .now = [this] { return m_now; },
                                       .scheduler = &m_scheduler,
                                       .text = [this] { return &m_text; },
                                       .quietAfterCaptureMs = quietAfterCaptureMs,
                                       .keptHoldLimitMs = keptHoldLimitMs});
        EXPECT_TRUE(waitUntil([&] { return store->isLoaded(); }));
        return store;
    }

    QUuid add(HistoryStore &store, QColor colour = Qt::red)
    {
        const auto result = capture(quadrants(colour));
        store.add(result);
        return result->id();
    }

    // What the indexing would have asked of the worker has answered.
    static void answerWork(HistoryStore &store)
    {
        QCoreApplication::processEvents();
        store.flush();
        QCoreApplication::processEvents();
    }

    void setIndexing(bool on) { m_prefs.history().setIndexHistoryText(on); }
    bool waitForReadings(int count)
    {
        return waitUntil([&] { return m_text.pending.size() == count; });
    }

    ManualScheduler m_scheduler;
    ControllableTextService m_text;
};

TEST_F(HistoryIndexingTest, ANewCaptureIsReadFromItsImageAndKeepsTheText)
{
    auto store = openIndexed();
    const QUuid id = add(*store);
    ASSERT_TRUE(waitForReadings(1));
    EXPECT_TRUE(store->isIndexing());
    const QImage read = m_text.pending.first().image;
    EXPECT_TRUE(samePixels(read, quadrants().convertToFormat(QImage::Format_Grayscale8)))
        << "the written image.png";
    EXPECT_EQ(read.format(), QImage::Format_Grayscale8) << "only grey pixels wait for the reading";
    m_text.answer(QStringLiteral("Quarterly invoice\n2024"));
    EXPECT_EVENTUALLY_EQ(store->item(id)->text,
                         std::optional<QString>(QStringLiteral("Quarterly invoice\n2024")));
    EXPECT_EQ(store->item(id)->textIndexed, std::optional<bool>(true));
    EXPECT_FALSE(store->isIndexing());
    store->flush();
    EXPECT_EQ(record(id)->text, store->item(id)->text);
    EXPECT_EQ(store->textIndex().find({HistoryTextIndex::foldTerm(QStringLiteral("QUARTERLY"))}, true),
              QList<QUuid>{id});
}

TEST_F(HistoryIndexingTest, NothingIsQueuedWhileIndexingIsOffOrTheTextServiceIsUnavailable)
{
    auto store = openIndexed();
    setIndexing(false);
    const QUuid off = add(*store);
    setIndexing(true);
    ASSERT_TRUE(waitForReadings(1)) << "switching on queues what was added while off";
    m_text.answer(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !store->isIndexing(); }));
    EXPECT_EQ(store->item(off)->textIndexed, std::optional<bool>(true));

    m_text.setAvailable(false);
    const QUuid unavailable = add(*store);
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->isIndexing());
    EXPECT_EQ(m_text.asked, 1);
    EXPECT_EQ(store->item(unavailable)->textIndexed, std::nullopt);
}

TEST_F(HistoryIndexingTest, AnIdWaitingIsNotQueuedAgainAndADeletedOneIsSkipped)
{
    auto store = openIndexed();
    const QUuid a = add(*store);
    ASSERT_TRUE(waitForReadings(1));
    const QUuid b = add(*store, Qt::green);
    const QUuid c = add(*store, Qt::yellow);
    store->enqueueIndexing({b, c, b, c});
    store->deleteItems({c});
    m_text.answer(QStringLiteral("a"));
    ASSERT_TRUE(waitForReadings(1));
    EXPECT_TRUE(samePixels(m_text.pending.first().image,
                           quadrants(Qt::green).convertToFormat(QImage::Format_Grayscale8)));
    store->deleteItems({b});
    m_text.answer(QStringLiteral("b")); // the item went while it was read: dropped
    ASSERT_TRUE(waitUntil([&] { return !store->isIndexing(); }));
    EXPECT_EQ(m_text.asked, 2);
    EXPECT_EQ(store->item(a)->text, std::optional<QString>(QStringLiteral("a")));
    EXPECT_EQ(store->items().size(), 1);
}

TEST_F(HistoryIndexingTest, AnItemEditedWhileItIsReadIsReadAgainWithTheNewImage)
{
    auto store = openIndexed();
    const QUuid id = add(*store);
    ASSERT_TRUE(waitForReadings(1));
    store->replaceImage(id, quadrants(Qt::green), std::nullopt);
    EXPECT_EQ(store->item(id)->textIndexed, std::optional<bool>(false));
    m_text.answer(QStringLiteral("old"));
    ASSERT_TRUE(waitForReadings(1));
    EXPECT_EQ(store->item(id)->text, std::optional<QString>(QStringLiteral("old")));
    EXPECT_TRUE(samePixels(m_text.pending.first().image,
                           quadrants(Qt::green).convertToFormat(QImage::Format_Grayscale8)));
    m_text.answer(QStringLiteral("new"));
    EXPECT_EVENTUALLY_EQ(store->item(id)->text, std::optional<QString>(QStringLiteral("new")));
    EXPECT_EQ(store->item(id)->textIndexed, std::optional<bool>(true));
}

TEST_F(HistoryIndexingTest, AFailedOrEmptyReadingIsIndexedWithoutTextAndNeverQueuedAgain)
{
    auto store = openIndexed();
    const QUuid failed = add(*store);
    ASSERT_TRUE(waitForReadings(1));
    const QUuid empty = add(*store, Qt::green);
    m_text.answer(std::nullopt);
    ASSERT_TRUE(waitForReadings(1));
    m_text.answer(QString());
    ASSERT_TRUE(waitUntil([&] { return !store->isIndexing(); }));
    for (const QUuid &id : {failed, empty}) {
        EXPECT_EQ(store->item(id)->text, std::nullopt);
        EXPECT_EQ(store->item(id)->textIndexed, std::optional<bool>(true));
    }
    store->indexAll();
    store->showHistory();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_text.asked, 2);
    EXPECT_FALSE(store->isIndexing());
}

TEST_F(HistoryIndexingTest, SwitchingOffMidReadingDropsTheAnswerAndClearsOnlyTheMarkedRecords)
{
    auto store = openIndexed();
    const QUuid read = add(*store);
    ASSERT_TRUE(waitForReadings(1));
    m_text.answer(QStringLiteral("alpha"));
    ASSERT_TRUE(waitUntil([&] { return !store->isIndexing(); }));
    setIndexing(false);
    const QUuid never = add(*store, Qt::green);
    setIndexing(true);
    ASSERT_TRUE(waitForReadings(1));
    const QUuid queued = add(*store, Qt::yellow);
    store->flush();
    // A key only the file holds shows whether the record was written again.
    QByteArray untouched = fileBytes(file(never, "meta.json"));
    untouched.replace("{", "{\"mark\":1,");
    writeBytes(file(never, "meta.json"), untouched);

    setIndexing(false);
    m_text.answer(QStringLiteral("late"));
    ASSERT_TRUE(waitUntil([&] { return !store->isIndexing(); }));
    EXPECT_EQ(m_text.asked, 2) << "the queued capture is not read";
    store->flush();
    for (const QUuid &id : {read, never, queued}) {
        EXPECT_EQ(store->item(id)->text, std::nullopt);
        EXPECT_EQ(store->item(id)->textIndexed, std::nullopt);
        EXPECT_EQ(record(id)->text, std::nullopt);
        EXPECT_EQ(record(id)->textIndexed, std::nullopt);
    }
    EXPECT_EQ(fileBytes(file(never, "meta.json")), untouched);

    // On again: every screenshot is queued.
    setIndexing(true);
    ASSERT_TRUE(waitForReadings(1));
    EXPECT_EQ(store->textIndex().find({HistoryTextIndex::foldTerm(QStringLiteral("alpha"))}, true).size(), 0);
}

TEST_F(HistoryIndexingTest, TheBacklogIsQueuedTwentySecondsAfterStartWithoutRecordings)
{
    {
        auto first = open();
        add(*first);
        add(*first, Qt::green);
        const QString movie = m_dir.filePath(QStringLiteral("clip.mp4"));
        writeBytes(movie, "movie");
        ASSERT_TRUE(first->addRecording(QUrl::fromLocalFile(movie), std::nullopt, false, 2.0));
        first->flush();
    }
    auto store = openIndexed();
    ASSERT_EQ(store->items().size(), 3);
    m_scheduler.advance(HistoryStore::backlogDelayMs - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_text.asked, 0);
    m_scheduler.advance(1);
    ASSERT_TRUE(waitForReadings(1));
    m_text.answer(QStringLiteral("one"));
    ASSERT_TRUE(waitForReadings(1));
    m_text.answer(QStringLiteral("two"));
    ASSERT_TRUE(waitUntil([&] { return !store->isIndexing(); }));
    EXPECT_EQ(m_text.asked, 2);
    for (const HistoryItem &item : store->items())
        EXPECT_EQ(item.textIndexed.has_value(), !item.isVideo);

    // The next start finds the texts in its index, and what it adds before the records are read too.
    store->flush();
    store.reset();
    auto again = std::make_unique<HistoryStore>(
        HistoryStore::Dependencies{.prefs = m_prefs, .root = root(), .now = [this] { return m_now; }});
    const QUuid early = add(*again, Qt::blue);
    ASSERT_TRUE(waitUntil([&] { return again->isLoaded(); }));
    const auto find = [&](const char *term) {
        return again->textIndex().find({HistoryTextIndex::foldTerm(QString::fromLatin1(term))}, true).size();
    };
    EXPECT_EQ(find("one"), 1);
    EXPECT_EQ(find("two"), 1);
    EXPECT_EQ(find("terminal"), 3) << "two read from their records, one added before";
    EXPECT_EQ(find("clip.mp4"), 1);
    EXPECT_EQ(again->items().first().id, early);
}

} // namespace

// A reading's bands and engines would add to a tall capture's pictures: while a capture's work is in flight,
// and for the quiet time after it, the next reading waits (a capture within that time holds it again); then
// the queue is read as before. Switching indexing off meanwhile ends the run at once.
TEST_F(HistoryIndexingTest, ReadingsWaitForCaptureWorkAndTheQuietTimeAfterIt)
{
    constexpr qint64 quietMs = 3000;
    auto store = openIndexed(quietMs);
    const auto settle = [&] { answerWork(*store); };
    store->setCaptureInFlight(true);
    const QUuid id = add(*store);
    settle();
    EXPECT_TRUE(store->isIndexing());
    EXPECT_TRUE(store->isIndexingHeld());
    EXPECT_EQ(m_text.asked, 0) << "read while a capture's work was in flight";

    store->setCaptureInFlight(false);
    m_scheduler.advance(quietMs - 1);
    settle();
    EXPECT_TRUE(store->isIndexingHeld());
    EXPECT_EQ(m_text.asked, 0) << "read within the quiet time";
    store->setCaptureInFlight(true);
    m_scheduler.advance(1);
    store->setCaptureInFlight(false);
    m_scheduler.advance(quietMs - 1);
    settle();
    EXPECT_TRUE(store->isIndexingHeld());
    EXPECT_EQ(m_text.asked, 0) << "the quiet time of the earlier capture let the reading start";

    m_scheduler.advance(1);
    ASSERT_TRUE(waitForReadings(1));
    EXPECT_FALSE(store->isIndexingHeld());
    m_text.answer(QStringLiteral("after the captures"));
    EXPECT_EVENTUALLY_EQ(store->item(id)->text, std::optional<QString>(QStringLiteral("after the captures")));
    ASSERT_TRUE(waitUntil([&] { return !store->isIndexing(); }));

    store->setCaptureInFlight(true);
    add(*store, Qt::green);
    ASSERT_TRUE(waitUntil([&] { return store->isIndexingHeld(); }));
    setIndexing(false);
    EXPECT_FALSE(store->isIndexing()) << "a run waiting for the captures outlived the setting";
    EXPECT_EQ(m_text.asked, 1);
}

// A reading (about 50 MB for a 1080p screen) beside ten cards' pictures was the highest point of a burst of
// captures: while cards keep captures on screen the next reading waits, then the quiet time; cards left on
// screen hold it for the limit at most, so the history is still read.
TEST_F(HistoryIndexingTest, ReadingsWaitWhileCardsKeepCapturesForAtMostTheLimit)
{
    constexpr qint64 quietMs = 3000;
    constexpr qint64 limitMs = 20000;
    struct Case
    {
        const char *name;
        qint64 cardsShownMs; // then the last card closes
        qint64 readAfterMs;  // from the first card on
    };
    const Case cases[] = {
        {"cards closed before the limit", 7000, 7000 + quietMs},
        {"cards closed right at the limit", limitMs - 1, limitMs - 1 + quietMs},
        {"cards left on screen past the limit", 60000, limitMs + quietMs},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        m_text.asked = 0;
        m_text.pending.clear();
        auto store = openIndexed(quietMs, limitMs);
        const auto settle = [&] { answerWork(*store); };
        store->setCapturesKept(true);
        const QUuid id = add(*store);
        settle();
        EXPECT_TRUE(store->isIndexingHeld());
        qint64 elapsed = 0;
        const auto advanceTo = [&](qint64 ms) {
            m_scheduler.advance(ms - elapsed);
            elapsed = ms;
            if (elapsed == row.cardsShownMs)
                store->setCapturesKept(false);
            settle();
        };
        for (const qint64 mark : {qint64(1000), row.cardsShownMs, row.readAfterMs - 1}) {
            if (mark <= elapsed || mark >= row.readAfterMs)
                continue;
            advanceTo(mark);
            EXPECT_EQ(m_text.asked, 0) << "read at " << mark << " ms";
        }
        advanceTo(row.readAfterMs);
        ASSERT_TRUE(waitForReadings(1)) << "not read " << row.readAfterMs << " ms after the first card";
        m_text.answer(QStringLiteral("after the cards"));
        EXPECT_EVENTUALLY_EQ(store->item(id)->text,
                             std::optional<QString>(QStringLiteral("after the cards")));
        ASSERT_TRUE(waitUntil([&] { return !store->isIndexing(); }));
        store.reset();
    }
}
