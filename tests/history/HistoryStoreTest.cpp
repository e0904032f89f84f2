// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryTestSupport.h"
#include "history/HistoryFiles.h"
#include "history/HistoryThumbnail.h"
#include "history/SerialWorker.h"
#include "support/FileSizeLimit.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <mutex>

using namespace quillo;
using namespace quillo::test;

namespace {

constexpr QByteArrayView pngSignature("\x89PNG\r\n\x1a\n", 8);

int modeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Dots per inch as the PNG's pHYs chunk says (QImage keeps dots per metre).
int dotsPerInch(const QString &path)
{
    const QImage image(path);
    return qRound(image.dotsPerMeterX() * 0.0254);
}

class HistoryStoreTest : public HistoryFixture
{
};

} // namespace

TEST_F(HistoryStoreTest, addingListsTheItemAtOnceAndWritesItsFolderInTheBackground)
{
    auto store = open();
    QSignalSpy changed(store.get(), &HistoryStore::itemsChanged);
    const QImage image = quadrants();
    const auto result = capture(image, 2);
    result->setOriginal(quadrants(Qt::green));
    store->add(result);
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(changed.count(), 1);
    const HistoryItem listed = store->items().first();
    EXPECT_EQ(listed.id, result->id());
    EXPECT_EQ(listed.kind, QStringLiteral("window"));
    EXPECT_EQ(listed.format, QStringLiteral("PNG"));
    EXPECT_TRUE(listed.name.endsWith(QStringLiteral(".png"))) << listed.name.toStdString();
    EXPECT_EQ(listed.createdDate(), m_now);

    store->flush();
    const QUuid id = result->id();
    EXPECT_TRUE(samePixels(QImage(file(id, "image.png")), image));
    EXPECT_EQ(dotsPerInch(file(id, "image.png")), 144);
    EXPECT_EQ(QImage(file(id, "original.png")).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(fileBytes(file(id, "thumb.jpg")).startsWith(pngSignature)) << "PNG data under the .jpg name";
    EXPECT_EQ(dotsPerInch(file(id, "thumb.jpg")), 72);
    const Result<HistoryItem> written = record(id);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->bytes, QFileInfo(file(id, "image.png")).size());
    EXPECT_EVENTUALLY_EQ(store->items().first().bytes, written->bytes);
    EXPECT_EQ(*written, store->items().first());
    EXPECT_EQ(modeOf(folder(id)), 0700);
    for (const char *name : {"meta.json", "image.png", "original.png", "thumb.jpg"})
        EXPECT_EQ(modeOf(file(id, name)), 0600) << name;
}

TEST_F(HistoryStoreTest, anOriginalSharingTheImagesDataIsNotWrittenTwice)
{
    auto store = open();
    const auto result = capture(quadrants());
    result->setOriginal(result->image());
    store->add(result);
    store->flush();
    EXPECT_TRUE(QFileInfo::exists(file(result->id(), "image.png")));
    EXPECT_FALSE(QFileInfo::exists(file(result->id(), "original.png")));
}

// A tall capture's original is kept as its PNG: the history writes those bytes, and never decodes them.
TEST_F(HistoryStoreTest, aPackedOriginalIsWrittenAsItsBytes)
{
    auto store = open();
    const auto result = capture(quadrants(), 2);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(quadrants(Qt::green).save(&buffer, "PNG"));
    result->setOriginal(result->image());
    result->packOriginal(png, quadrants().size());
    store->add(result);
    store->flush();
    EXPECT_EQ(fileBytes(file(result->id(), "original.png")), png);
    EXPECT_TRUE(samePixels(QImage(file(result->id(), "image.png")), quadrants()));
}

TEST_F(HistoryStoreTest, editsKeepTheFirstImageAsOriginalAndTheAddedSize)
{
    auto store = open();
    const auto result = capture(quadrants());
    const QUuid id = result->id();
    store->add(result);
    store->flush();
    const QByteArray firstImage = fileBytes(file(id, "image.png"));
    ASSERT_EVENTUALLY_EQ(store->items().first().bytes, qint64(firstImage.size()));

    const QUrl saved = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Edited shot.png")));
    QImage second(60, 30, QImage::Format_ARGB32_Premultiplied);
    second.fill(Qt::yellow);
    store->replaceImage(id, second, saved);
    QImage third(80, 10, QImage::Format_ARGB32_Premultiplied);
    third.fill(Qt::magenta);
    store->replaceImage(id, third, std::nullopt);
    store->flush();

    EXPECT_EQ(fileBytes(file(id, "original.png")), firstImage) << "the image from before the first edit";
    EXPECT_EQ(QImage(file(id, "image.png")).pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_EQ(QImage(file(id, "thumb.jpg")).size(), QSize(80, 10));
    const Result<HistoryItem> written = record(id);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->annotated);
    EXPECT_EQ(written->pixelWidth, 80);
    EXPECT_EQ(written->pixelHeight, 10);
    EXPECT_EQ(written->textIndexed, std::optional<bool>(false));
    EXPECT_EQ(written->bytes, firstImage.size()) << "the size when it was added";
    EXPECT_EQ(written->fileURL, std::optional<QUrl>(saved));
    EXPECT_EQ(written->name, QStringLiteral("Edited shot.png"));
    EXPECT_EQ(*written, store->items().first());
}

TEST_F(HistoryStoreTest, prunesUnpinnedItemsStrictlyOlderThanTheCutoff)
{
    setRetention(1);
    auto store = open();
    const QDateTime cutoff = m_now.addDays(-1);
    const auto atCutoff = capture(quadrants(), 1, cutoff);
    const auto older = capture(quadrants(), 1, cutoff.addMSecs(-1));
    const auto pinned = capture(quadrants(), 1, cutoff.addMSecs(-1));
    for (const auto &result : {atCutoff, older, pinned})
        store->add(result);
    store->setPinned(pinned->id(), true);
    store->prune();
    store->flush();
    QList<QUuid> kept;
    for (const HistoryItem &item : store->items())
        kept << item.id;
    EXPECT_EQ(kept, (QList<QUuid>{pinned->id(), atCutoff->id()}));
    EXPECT_FALSE(QFileInfo::exists(folder(older->id())));
    EXPECT_TRUE(QFileInfo::exists(file(atCutoff->id(), "meta.json")));

    // Pins end with the process: the next start clears the mark and prunes the item.
    store.reset();
    EXPECT_TRUE(record(pinned->id())->pinned);
    store = open();
    store->flush();
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().id, atCutoff->id());
    EXPECT_FALSE(QFileInfo::exists(folder(pinned->id())));
}

TEST_F(HistoryStoreTest, relaunchClearsPinnedMarksAndKeepsTheListingOrderOfEqualTimes)
{
    auto store = open();
    const QDateTime same = m_now.addSecs(-60);
    QList<QUuid> ids;
    for (int i = 0; i < 4; ++i) {
        const auto result = capture(quadrants(), 1, same);
        ids << result->id();
        store->add(result);
        store->setPinned(result->id(), true);
    }
    const auto newer = capture(quadrants());
    store->add(newer);
    store.reset();

    QList<QUuid> listing{newer->id()};
    for (const QString &name : QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (const std::optional<QUuid> id = HistoryRecordCodec::parseUuid(name); id && *id != newer->id())
            listing << *id;
    }
    store = open();
    QList<QUuid> loaded;
    for (const HistoryItem &item : store->items()) {
        loaded << item.id;
        EXPECT_FALSE(item.pinned);
    }
    EXPECT_EQ(loaded, listing);
    store->flush();
    for (const QUuid &id : ids)
        EXPECT_FALSE(record(id)->pinned);
}

TEST_F(HistoryStoreTest, readsWaitForTheWritesAskedBeforeThem)
{
    auto store = open();
    QImage big(1600, 900, QImage::Format_ARGB32_Premultiplied);
    big.fill(QColor(10, 200, 30));
    const auto result = capture(big);
    store->add(result);
    QFuture<Result<QImage>> image = store->loadImage(result->id());
    image.waitForFinished();
    ASSERT_TRUE(image.result());
    EXPECT_EQ(image.result()->size(), big.size());
    QFuture<Result<QImage>> thumbnail = store->loadThumbnail(result->id());
    thumbnail.waitForFinished();
    ASSERT_TRUE(thumbnail.result());
    EXPECT_EQ(thumbnail.result()->size(), QSize(480, 270));
}

TEST_F(HistoryStoreTest, closingWaitsForEveryQueuedWrite)
{
    QList<QUuid> ids;
    {
        auto store = open();
        QImage big(2000, 1200, QImage::Format_ARGB32_Premultiplied);
        big.fill(Qt::darkCyan);
        for (int i = 0; i < 3; ++i) {
            const auto result = capture(big);
            ids << result->id();
            store->add(result);
            store->setPinned(result->id(), true);
        }
    }
    for (const QUuid &id : ids) {
        SCOPED_TRACE(id.toString().toStdString());
        const Result<HistoryItem> written = record(id);
        ASSERT_TRUE(written);
        EXPECT_TRUE(written->pinned);
        EXPECT_EQ(written->bytes, QFileInfo(file(id, "image.png")).size());
        EXPECT_EQ(QImageReader(file(id, "image.png")).size(), QSize(2000, 1200));
    }
}

TEST_F(HistoryStoreTest, historyOffAddsNothingAndPrunesEveryUnpinnedItem)
{
    auto store = open();
    const auto kept = capture(quadrants());
    store->add(kept);
    store->flush();
    setRetention(0);
    store->add(capture(quadrants()));
    EXPECT_EQ(store->addRecording(QUrl::fromLocalFile(m_dir.filePath("a.mov")), std::nullopt, false, 1),
              std::nullopt);
    EXPECT_EQ(store->items().size(), 1);
    store.reset();
    store = open();
    store->flush();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_TRUE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(HistoryStoreTest, aRecordingKeepsACopyOfTheMovie)
{
    const QString movie = m_dir.filePath(QStringLiteral("Recording 1.mov"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", "-y", movie});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0)
        << ffmpeg.readAllStandardError().data();

    auto store = open();
    QImage thumbnail(64, 48, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::white);
    const std::optional<QUuid> id = store->addRecording(QUrl::fromLocalFile(movie), thumbnail, false, 1.0);
    ASSERT_TRUE(id.has_value());
    const std::optional<QUuid> gif =
        store->addRecording(QUrl::fromLocalFile(m_dir.filePath("gone.gif")), std::nullopt, true, 2.5);
    ASSERT_TRUE(gif.has_value());
    store->flush();

    const QString copy = folder(*id) + QStringLiteral("/video.mov");
    EXPECT_EQ(fileBytes(copy), fileBytes(movie));
    EXPECT_EQ(modeOf(copy), 0600);
    const Result<HistoryItem> written = record(*id);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->kind, QStringLiteral("video"));
    EXPECT_EQ(written->format, QStringLiteral("MP4"));
    EXPECT_EQ(written->scale, 2.0);
    EXPECT_TRUE(written->isVideo);
    EXPECT_EQ(written->bytes, QFileInfo(movie).size());
    EXPECT_EQ(written->name, QStringLiteral("Recording 1.mov"));
    EXPECT_EQ(written->duration, std::optional<double>(1.0));
    EXPECT_EQ(QSize(written->pixelWidth, written->pixelHeight), QSize(64, 48));
    EXPECT_TRUE(QFileInfo::exists(folder(*id) + QStringLiteral("/thumb.jpg")));

    // The file standing for an item: the saved file while it exists, then the copy, then image.png.
    const auto standIn = [&](const QUuid &item) {
        QFuture<QUrl> url = store->fileURL(*store->item(item));
        url.waitForFinished();
        return url.result().toLocalFile();
    };
    EXPECT_EQ(standIn(*id), movie);
    QFile::remove(movie);
    EXPECT_EQ(standIn(*id), copy);

    const Result<HistoryItem> vanished = record(*gif);
    ASSERT_TRUE(vanished);
    EXPECT_EQ(vanished->kind, QStringLiteral("gif"));
    EXPECT_EQ(vanished->format, QStringLiteral("GIF"));
    EXPECT_EQ(vanished->bytes, 0) << "the movie was gone before the copy";
    EXPECT_EQ(standIn(*gif), file(*gif, "image.png"));
}

TEST_F(HistoryStoreTest, aRebuiltCaptureKeepsTheItemsTimeAndPointsBackAtIt)
{
    auto store = open();
    const QDateTime taken = m_now.addSecs(-3600).addMSecs(250);
    const auto result = capture(quadrants(), 2, taken);
    store->add(result);
    store->setFileURL(result->id(), QUrl::fromLocalFile(QStringLiteral("/nowhere/Shot.png")));
    // A recording's kind has no capture kind: it reopens as an area.
    HistoryItem asGif = *store->item(result->id());
    asGif.kind = QStringLiteral("gif");

    struct Case
    {
        const char *name;
        HistoryItem item;
        CaptureResult::Kind kind;
    };
    for (const Case &c : {Case{"window", *store->item(result->id()), CaptureResult::Kind::window},
                          Case{"gif", asGif, CaptureResult::Kind::area}}) {
        SCOPED_TRACE(c.name);
        QFuture<std::shared_ptr<CaptureResult>> rebuilt = store->capture(c.item);
        rebuilt.waitForFinished();
        const std::shared_ptr<CaptureResult> reopened = rebuilt.result();
        ASSERT_TRUE(reopened);
        EXPECT_NE(reopened->id(), result->id());
        EXPECT_EQ(reopened->historyID(), std::optional<QUuid>(result->id()));
        EXPECT_EQ(reopened->createdAt(), taken);
        EXPECT_EQ(reopened->kind(), c.kind);
        EXPECT_EQ(reopened->scale(), 2.0);
        EXPECT_EQ(reopened->appName(), std::optional<QString>(QStringLiteral("Terminal")));
        EXPECT_EQ(reopened->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile("/nowhere/Shot.png")));
        EXPECT_TRUE(samePixels(reopened->image(), quadrants()));
        ASSERT_TRUE(reopened->original().has_value());
        EXPECT_EQ(*reopened->original(), reopened->image()) << "no original.png: the image again";
    }
    QFile::remove(file(result->id(), "image.png"));
    QFuture<std::shared_ptr<CaptureResult>> missing = store->capture(*store->item(result->id()));
    missing.waitForFinished();
    EXPECT_EQ(missing.result(), nullptr);
}

TEST_F(HistoryStoreTest, aFullDiskKeepsThePreviousRecordWhole)
{
    auto store = open();
    const auto result = capture(quadrants());
    store->add(result);
    store->flush();
    const QByteArray before = fileBytes(file(result->id(), "meta.json"));
    ASSERT_TRUE(HistoryRecordCodec::decode(before));
    {
        const FileSizeLimit full(64);
        store->setFileURL(result->id(), QUrl::fromLocalFile(m_dir.filePath(QString(200, u'x') + ".png")));
        store->flush();
    }
    EXPECT_EQ(fileBytes(file(result->id(), "meta.json")), before);
    EXPECT_EQ(QDir(folder(result->id())).entryList(QDir::Files | QDir::Hidden).size(), 3)
        << "no temporary file left behind";
}

TEST_F(HistoryStoreTest, recordsThatDoNotLoadAreKeptAsideByteForByte)
{
    const QUuid truncated = QUuid::createUuid(), garbage = QUuid::createUuid(), foreign = QUuid::createUuid();
    HistoryItem other;
    other.id = QUuid::createUuid();
    other.kind = QStringLiteral("area");
    const QByteArray valid = HistoryRecordCodec::encode(other);
    writeBytes(file(truncated, "meta.json"), valid.left(valid.size() / 2));
    writeBytes(file(truncated, "image.png"), "not really a picture");
    writeBytes(file(garbage, "meta.json"), QByteArray("\x00\xff\x12garbage", 10));
    writeBytes(file(foreign, "meta.json"), valid); // names another item's folder
    const auto snapshot = [this](const QUuid &id) {
        QStringList contents;
        for (const QString &name : QDir(folder(id)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            contents << name + u'=' + QString::fromLatin1(fileBytes(folder(id) + u'/' + name).toHex());
        return contents;
    };
    const QList<QUuid> aside{truncated, garbage, foreign};
    QList<QStringList> before;
    for (const QUuid &id : aside)
        before << snapshot(id);

    setRetention(0);
    auto store = open();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(store->keptAside().size(), 3);
    setRetention(2);
    // Nothing the store is asked to do reaches them: not a change, a delete, a prune or a relaunch.
    store->setPinned(truncated, true);
    store->replaceImage(garbage, quadrants(), std::nullopt);
    store->deleteItems({truncated, garbage, foreign, other.id});
    store->prune();
    store.reset();
    setRetention(0);
    store = open();
    store->flush();
    for (int i = 0; i < aside.size(); ++i)
        EXPECT_EQ(snapshot(aside[i]), before[i]) << i;
}

TEST_F(HistoryStoreTest, deletingNeverFollowsALinkOutOfTheItemFolder)
{
    const QString outsideFile = m_dir.filePath(QStringLiteral("keep.txt"));
    const QString outsideFolder = m_dir.filePath(QStringLiteral("keep"));
    writeBytes(outsideFile, "precious");
    writeBytes(outsideFolder + QStringLiteral("/inner.txt"), "precious too");
    auto store = open();
    const auto result = capture(quadrants());
    store->add(result);
    store->flush();
    ASSERT_TRUE(QFile::link(outsideFile, file(result->id(), "link-to-file")));
    ASSERT_TRUE(QFile::link(outsideFolder, file(result->id(), "link-to-folder")));
    store->deleteItems({result->id()});
    store->flush();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder(result->id())));
    EXPECT_EQ(fileBytes(outsideFile), "precious");
    EXPECT_EQ(fileBytes(outsideFolder + QStringLiteral("/inner.txt")), "precious too");
}

namespace {

// A 4K grab of fine detail: every slice of the PNG and every block of the thumbnail differ.
QImage detailedScreen()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    quint32 state = 99;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = (x / 64 + y / 64) % 3 ? qRgb(x % 256, y % 256, 128)
                                            : qRgb(state >> 24, state >> 16, state >> 8);
        }
    }
    return image;
}

} // namespace

// The PNG goes to its file while it is encoded, and the thumbnail is averaged along the way: both decode to
// what a whole encode and a plain thumbnail give; a disk that fills up halfway leaves no part of the image.
TEST_F(HistoryStoreTest, aLargeCaptureIsWrittenWholeOrNotAtAll)
{
    auto store = open();
    const QImage image = detailedScreen();
    const auto result = capture(image, 2);
    store->add(result);
    store->flush();
    const QUuid id = result->id();
    EXPECT_TRUE(samePixels(QImage(file(id, "image.png")), image));
    const std::optional<QImage> thumbnail = HistoryThumbnail::make(image);
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_TRUE(samePixels(QImage(file(id, "thumb.jpg")), *thumbnail));
    EXPECT_EQ(record(id)->bytes, QFileInfo(file(id, "image.png")).size());

    const auto second = capture(image, 2);
    {
        const FileSizeLimit full(64 * 1024);
        store->add(second);
        store->flush();
    }
    const QStringList left = QDir(folder(second->id())).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("meta.json")}) << "no part of image.png, no temporary file";
    ASSERT_TRUE(record(second->id()));
    EXPECT_EQ(record(second->id())->bytes, 0);
}

namespace {

// An hour before the fixture's clock: within any retention.
const double anHourAgo =
    HistoryItem::secondsSinceReference(QDateTime(QDate(2025, 6, 1), QTime(11, 0), Qt::UTC));

// A record that loads, for a folder of the given id.
QByteArray validRecord(const QUuid &id, double createdAt = anHourAgo)
{
    HistoryItem item;
    item.id = id;
    item.createdAt = createdAt;
    item.kind = QStringLiteral("area");
    item.name = QStringLiteral("Shot.png");
    item.format = QStringLiteral("PNG");
    return HistoryRecordCodec::encode(item);
}

QByteArray withValue(const QUuid &id, const char *key, const QJsonValue &value)
{
    QJsonObject object = QJsonDocument::fromJson(validRecord(id)).object();
    object.insert(QLatin1String(key), value);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Records come from a folder anyone who can write it may have planted things in: nothing there may block the
// worker, make it read without end, or pass a number the rest of the program cannot hold.
TEST_F(HistoryStoreTest, hostileRecordsAreKeptAsideWithoutBlockingOrReadingWithoutEnd)
{
    const QString goodElsewhere = m_dir.filePath(QStringLiteral("elsewhere.json"));
    struct Plant
    {
        const char *name;
        std::function<void(const QUuid &id, const QString &meta)> make;
    };
    const Plant plants[] = {
        {"a link to /dev/zero",
         [](const QUuid &, const QString &meta) { ASSERT_TRUE(QFile::link("/dev/zero", meta)); }},
        {"a FIFO",
         [](const QUuid &, const QString &meta) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(meta).constData(), 0600), 0);
         }},
        {"a 1 GiB record",
         [](const QUuid &id, const QString &meta) {
             writeBytes(meta, validRecord(id));
             ASSERT_TRUE(QFile::resize(meta, qint64(1) << 30)); // sparse: no disk is used
         }},
        {"a link to a good record",
         [goodElsewhere](const QUuid &id, const QString &meta) {
             writeBytes(goodElsewhere, validRecord(id));
             ASSERT_TRUE(QFile::link(goodElsewhere, meta));
         }},
        {"a folder", [](const QUuid &, const QString &meta) { ASSERT_TRUE(QDir().mkpath(meta)); }},
        {"createdAt 1e300",
         [](const QUuid &id, const QString &meta) { writeBytes(meta, withValue(id, "createdAt", 1e300)); }},
        {"a negative width",
         [](const QUuid &id, const QString &meta) { writeBytes(meta, withValue(id, "pixelWidth", -40)); }},
    };
    QStringList planted;
    for (const Plant &plant : plants) {
        const QUuid id = QUuid::createUuid();
        ASSERT_TRUE(QDir().mkpath(folder(id)));
        plant.make(id, file(id, "meta.json"));
        planted << HistoryRecordCodec::canonicalUuid(id);
    }
    const QUuid good = QUuid::createUuid();
    writeBytes(file(good, "meta.json"), validRecord(good));

    auto store = open();
    ASSERT_TRUE(store->isLoaded()) << "the load never finished";
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().id, good);
    QStringList aside = store->keptAside();
    aside.sort();
    planted.sort();
    EXPECT_EQ(aside, planted);
    store->flush();
    EXPECT_EQ(QFileInfo(goodElsewhere).size(), validRecord(good).size()) << "nothing written through a link";
}

// A record dated ahead of this clock: a few hours is another machine's clock and loads; more than a day is
// kept aside with its reason, rather than sitting above every capture and escaping every prune.
TEST_F(HistoryStoreTest, recordsDatedMoreThanADayAheadAreKeptAside)
{
    const struct
    {
        const char *name;
        QDateTime date;
        bool loads;
    } cases[] = {
        {"an hour ago", QDateTime(QDate(2025, 6, 1), QTime(11, 0), Qt::UTC), true},
        {"five hours ahead", QDateTime(QDate(2025, 6, 1), QTime(17, 0), Qt::UTC), true},
        {"two days ahead", QDateTime(QDate(2025, 6, 3), QTime(12, 0), Qt::UTC), false},
        {"the year 9606", QDateTime(QDate(9606, 1, 1), QTime(0, 0), Qt::UTC), false},
    };
    QStringList expectedAside;
    QList<QUuid> expectedLoaded;
    for (const auto &c : cases) {
        const QUuid id = QUuid::createUuid();
        writeBytes(file(id, "meta.json"), validRecord(id, HistoryItem::secondsSinceReference(c.date)));
        if (c.loads)
            expectedLoaded << id;
        else
            expectedAside << HistoryRecordCodec::canonicalUuid(id);
    }
    auto store = open();
    ASSERT_TRUE(store->isLoaded());
    QList<QUuid> loaded;
    for (const HistoryItem &item : store->items())
        loaded << item.id;
    std::sort(loaded.begin(), loaded.end());
    std::sort(expectedLoaded.begin(), expectedLoaded.end());
    EXPECT_EQ(loaded, expectedLoaded);
    QStringList aside = store->keptAside();
    aside.sort();
    expectedAside.sort();
    EXPECT_EQ(aside, expectedAside);
}

// An interrupted run leaves hidden staging or trash folders, or (from an earlier version) an item folder
// holding only temporaries; none of them was ever a whole item, so the next start removes them, also with
// history off. A folder holding a picture but no record is not ours to judge and stays.
TEST_F(HistoryStoreTest, leftoversOfAnInterruptedRunAreRemovedAtStart)
{
    const QUuid onlyTemporaries = QUuid::createUuid(), withoutRecord = QUuid::createUuid();
    writeBytes(file(onlyTemporaries, ".quillo-1f2e3d.tmp"), "half a png");
    writeBytes(file(withoutRecord, "image.png"), "a picture of someone's");
    const QString staging =
        root() + QStringLiteral("/.staging-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString trash =
        root() + QStringLiteral("/.trash-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    writeBytes(staging + QStringLiteral("/image.png"), "unfinished");
    writeBytes(trash + QStringLiteral("/meta.json"), validRecord(QUuid::createUuid()));
    const QString outside = m_dir.filePath(QStringLiteral("keep.txt"));
    writeBytes(outside, "precious");
    ASSERT_TRUE(QFile::link(m_dir.path(), trash + QStringLiteral("/link-out")));

    setRetention(0);
    auto store = open();
    store->flush();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(store->keptAside(), QStringList{HistoryRecordCodec::canonicalUuid(withoutRecord)});
    const QStringList left = QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(left, QStringList{HistoryRecordCodec::canonicalUuid(withoutRecord)});
    EXPECT_EQ(fileBytes(outside), "precious");
}

namespace {

constexpr char killRootVariable[] = "QUILLO_HISTORY_KILL_ROOT";

} // namespace

// The writing half of the test below: this program started again with a history root in its environment,
// adding large captures until it is killed. Skipped in a normal run.
TEST(HistoryStoreKillChild, addCapturesUntilKilled)
{
    const QString root = qEnvironmentVariable(killRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "only runs as the child of aCaptureKilledWhileWrittenLeavesNoTrace";
    QTemporaryDir settings;
    DefaultsStore defaults(settings.filePath(QStringLiteral("settings.json")));
    Preferences prefs(defaults);
    HistoryStore store({.prefs = prefs, .root = root});
    ASSERT_TRUE(waitUntil([&] { return store.isLoaded(); }));
    const QImage screen = detailedScreen();
    for (;;) {
        store.add(CaptureResult::create(screen, 1, CaptureResult::Kind::fullscreen, {}));
        store.flush();
    }
}

TEST_F(HistoryStoreTest, aCaptureKilledWhileItIsWrittenLeavesNoTrace)
{
    ASSERT_TRUE(QDir().mkpath(root()));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(killRootVariable), root());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HistoryStoreKillChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once one item is whole and the next one's image is half written.
    const auto midWrite = [this] {
        QStringList whole, temporaries;
        QDirIterator it(root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry = it.nextFileInfo();
            if (entry.fileName() == QStringLiteral("meta.json") && !entry.dir().dirName().startsWith(u'.'))
                whole << entry.path();
            if (entry.fileName().startsWith(QStringLiteral(".quillo-")))
                temporaries << entry.path();
        }
        return !whole.isEmpty() && !temporaries.isEmpty();
    };
    const bool caught = waitUntil(midWrite, 60000);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_TRUE(caught) << "the child never got to write";

    // The child dated its captures by the real clock.
    m_now = QDateTime::currentDateTimeUtc();
    auto store = open();
    store->flush();
    EXPECT_TRUE(store->keptAside().isEmpty()) << store->keptAside().join(u' ').toStdString();
    ASSERT_FALSE(store->items().isEmpty());
    QStringList expected;
    for (const HistoryItem &item : store->items()) {
        expected << HistoryRecordCodec::canonicalUuid(item.id);
        EXPECT_EQ(QImageReader(file(item.id, "image.png")).size(), QSize(3840, 2160));
    }
    QStringList left = QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected) << "only whole items remain";
}

// Housekeeping waits for whatever is asked meanwhile, and quitting drops it for good.
TEST(SerialWorker, housekeepingRunsOnlyWhenNothingElseWaitsAndQuittingDropsIt)
{
    std::mutex gate;
    gate.lock();
    QStringList order;
    std::mutex orderMutex;
    const auto note = [&](const char *what) {
        return [&, what] {
            std::lock_guard lock(orderMutex);
            order << QString::fromLatin1(what);
        };
    };
    {
        SerialWorker worker;
        worker.post([&] { std::lock_guard wait(gate); });
        worker.postIdle(note("tidy"));
        worker.post(note("thumbnail"));
        worker.post(note("record"));
        gate.unlock();
        worker.flush();
        EXPECT_EQ(order, (QStringList{"thumbnail", "record", "tidy"}));

        order.clear();
        gate.lock();
        worker.post([&] { std::lock_guard wait(gate); });
        worker.postIdle(note("tidy"));
        worker.post(note("record"));
        worker.dropIdle();
        // A job that was running when quitting began may still ask for housekeeping: it is dropped too.
        worker.post([&] { worker.postIdle(note("late tidy")); });
        gate.unlock();
        worker.flush();
    }
    EXPECT_EQ(order, QStringList{"record"});
}

// Pins a previous run left are cleared in the background after the list is shown; a pin set meanwhile is
// never undone by that.
TEST_F(HistoryStoreTest, stalePinsAreClearedBehindThePinsOfThisRun)
{
    QList<QUuid> ids;
    for (int i = 0; i < 40; ++i) {
        const QUuid id = QUuid::createUuid();
        QJsonObject object = QJsonDocument::fromJson(validRecord(id, anHourAgo + i)).object();
        object.insert(QLatin1String("pinned"), true);
        writeBytes(file(id, "meta.json"), QJsonDocument(object).toJson(QJsonDocument::Compact));
        ids << id;
    }
    auto store = open();
    ASSERT_EQ(store->items().size(), ids.size());
    EXPECT_TRUE(store->pinnedItems().isEmpty()) << "pins do not outlive their process";
    store->setPinned(ids.last(), true);
    store->flush();
    for (const QUuid &id : ids)
        EXPECT_EQ(record(id)->pinned, id == ids.last()) << id.toString().toStdString();
}
