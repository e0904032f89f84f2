// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryRecordCodec.h"
#include "history/HistoryRetention.h"
#include "history/HistoryThumbnail.h"
#include "history/HistoryThumbnailBuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace quillo;

namespace {

const QString someId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// The twelve required keys, each with a value of its kind.
QJsonObject minimalRecord()
{
    return QJsonObject{{"id", someId},       {"createdAt", 787654321.5}, {"name", "Shot.png"},
                       {"kind", "area"},     {"pixelWidth", 40},         {"pixelHeight", 20},
                       {"scale", 2},         {"format", "PNG"},          {"bytes", 1234},
                       {"annotated", false}, {"pinned", false},          {"isVideo", false}};
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

struct RecordCase
{
    const char *name;
    std::function<void(QJsonObject &)> change;
    bool accepted;
};

} // namespace

TEST(HistoryRecordCodec, readsOnlyRecordsWithEveryRequiredKeyOfItsKind)
{
    const auto without = [](const char *key) {
        return [key](QJsonObject &o) { o.remove(QLatin1String(key)); };
    };
    const auto with = [](const char *key, QJsonValue value) {
        return [key, value](QJsonObject &o) { o.insert(QLatin1String(key), value); };
    };
    const RecordCase cases[] = {
        {"complete", [](QJsonObject &) {}, true},
        {"no id", without("id"), false},
        {"no createdAt", without("createdAt"), false},
        {"no name", without("name"), false},
        {"no kind", without("kind"), false},
        {"no pixelWidth", without("pixelWidth"), false},
        {"no pixelHeight", without("pixelHeight"), false},
        {"no scale", without("scale"), false},
        {"no format", without("format"), false},
        {"no bytes", without("bytes"), false},
        {"no annotated", without("annotated"), false},
        {"no pinned", without("pinned"), false},
        {"no isVideo", without("isVideo"), false},
        {"id a number", with("id", 7), false},
        {"id with braces", with("id", "{" + someId + "}"), false},
        {"id too short", with("id", someId.left(35)), false},
        {"id lower case", with("id", someId.toLower()), true},
        {"createdAt a string", with("createdAt", "2024-01-01"), false},
        {"name null", with("name", QJsonValue::Null), false},
        {"pixelWidth with a fraction", with("pixelWidth", 40.5), false},
        {"pixelWidth as a string", with("pixelWidth", "40"), false},
        {"bytes a boolean", with("bytes", true), false},
        {"scale a string", with("scale", "2"), false},
        {"annotated a number", with("annotated", 0), false},
        {"isVideo a string", with("isVideo", "false"), false},
        {"appName null", with("appName", QJsonValue::Null), true},
        {"appName a number", with("appName", 3), false},
        {"textIndexed a string", with("textIndexed", "yes"), false},
        {"duration a string", with("duration", "3s"), false},
        {"fileURL a web address", with("fileURL", "https://example.com/a.png"), false},
        {"fileURL a relative path", with("fileURL", "a.png"), false},
        {"fileURL with a host", with("fileURL", "file://server/a.png"), false},
        {"fileURL not a URL", with("fileURL", "file:///a b%zz"), false},
        {"fileURL a file", with("fileURL", "file:///home/u/Pictures/a%20b.png"), true},
        {"link without a scheme", with("link", "example.com/x"), false},
        {"link a web address", with("link", "https://example.com/x"), true},
        // Each number within what it can mean: a far date overflows the conversion to a date.
        {"createdAt 1e300", with("createdAt", 1e300), false},
        {"createdAt -1e300", with("createdAt", -1e300), false},
        {"createdAt at the Unix epoch", with("createdAt", -978307200.0), true},
        {"createdAt in the year 9000", with("createdAt", 2.21e11), true},
        {"pixelWidth negative", with("pixelWidth", -40), false},
        {"pixelHeight negative", with("pixelHeight", -1), false},
        {"pixelWidth zero (a recording without a picture)", with("pixelWidth", 0), true},
        {"pixelHeight past any image", with("pixelHeight", 4e9), false},
        {"scale zero", with("scale", 0), false},
        {"scale negative", with("scale", -2), false},
        {"scale 1e300", with("scale", 1e300), false},
        {"scale 1.5", with("scale", 1.5), true},
        {"bytes negative", with("bytes", -1), false},
        {"duration negative", with("duration", -3), false},
        {"duration 1e300", with("duration", 1e300), false},
        {"duration 0", with("duration", 0), true},
        {"an extra key", with("futureKey", QJsonObject{{"a", 1}}), true},
        {"not an object", [](QJsonObject &o) { o = QJsonObject(); }, false},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject record = minimalRecord();
        c.change(record);
        const Result<HistoryItem> item = HistoryRecordCodec::decode(json(record));
        EXPECT_EQ(bool(item), c.accepted) << (item ? QString() : item.error().detail).toStdString();
    }
    EXPECT_FALSE(HistoryRecordCodec::decode("{\"id\":")) << "truncated";
    EXPECT_FALSE(HistoryRecordCodec::decode("\x89PNG garbage"));
}

TEST(HistoryRecordCodec, readsNullOptionalsAsAbsentAndTheIdInAnyCase)
{
    QJsonObject record = minimalRecord();
    record.insert("appName", QJsonValue::Null);
    record.insert("id", someId.toLower());
    const Result<HistoryItem> item = HistoryRecordCodec::decode(json(record));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->appName.has_value());
    EXPECT_EQ(HistoryRecordCodec::canonicalUuid(item->id), someId);
    const QJsonObject written = QJsonDocument::fromJson(HistoryRecordCodec::encode(*item)).object();
    EXPECT_EQ(written.value("id").toString(), someId);
    EXPECT_FALSE(written.contains("appName")) << "no null is written";
    for (const char *key : {"fileURL", "text", "textIndexed", "link", "duration"})
        EXPECT_FALSE(written.contains(QLatin1String(key))) << key;
}

TEST(HistoryRecordCodec, keepsTheStoredTimeAndUnknownKeysThroughARewrite)
{
    struct TimeCase
    {
        const char *name;
        double seconds;
        QDateTime date;
    };
    const TimeCase times[] = {
        {"the reference date", 0, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)},
        {"before it", -86400, QDateTime(QDate(2000, 12, 31), QTime(0, 0), Qt::UTC)},
        {"a fraction finer than milliseconds", 787654321.1234567, {}},
    };
    for (const TimeCase &t : times) {
        SCOPED_TRACE(t.name);
        QJsonObject record = minimalRecord();
        record.insert("createdAt", t.seconds);
        record.insert("futureKey", QJsonArray{1, "two"});
        const Result<HistoryItem> item = HistoryRecordCodec::decode(json(record));
        ASSERT_TRUE(item);
        if (t.date.isValid()) {
            EXPECT_EQ(item->createdDate(), t.date);
        }
        const Result<HistoryItem> again = HistoryRecordCodec::decode(HistoryRecordCodec::encode(*item));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->createdAt, t.seconds) << "bit for bit";
        EXPECT_EQ(again->extraKeys.value("futureKey"), (QJsonArray{1, "two"}));
    }
}

TEST(HistoryRecordCodec, roundTripsAllEighteenFields)
{
    HistoryItem item;
    item.id = QUuid::createUuid();
    item.createdAt = 755555555.25;
    item.name = QStringLiteral("Quillo 2024-12-01 at 10.00.00.png");
    item.kind = QStringLiteral("video");
    item.pixelWidth = 3840;
    item.pixelHeight = 2160;
    item.scale = 1.5;
    item.format = QStringLiteral("MP4");
    item.bytes = qint64(5) << 40;
    item.annotated = true;
    item.pinned = true;
    item.appName = QStringLiteral("Terminal “ü”");
    item.fileURL = QUrl::fromLocalFile(QStringLiteral("/home/u/Movies/a b#c.mov"));
    item.text = QStringLiteral("line one\nline two");
    item.textIndexed = false;
    item.isVideo = true;
    item.link = QUrl(QStringLiteral("https://example.com/s/abc?x=1"));
    item.duration = 12.75;
    const Result<HistoryItem> again = HistoryRecordCodec::decode(HistoryRecordCodec::encode(item));
    ASSERT_TRUE(again) << again.error().detail.toStdString();
    EXPECT_EQ(*again, item);
}

TEST(HistoryRetention, oneClampServesTheIntervalAndBothLabels)
{
    struct Case
    {
        qint64 setting;
        qint64 seconds;
        const char *label;
        const char *footer;
    };
    const Case cases[] = {
        {0, 0, "Never", "History off"},
        {1, 86400, "1 day", "Kept for 1 day"},
        {2, 259200, "3 days", "Kept for 3 days"},
        {3, 604800, "1 week", "Kept for 1 week"},
        {4, 2592000, "1 month", "Kept for 1 month"},
        {7, 2592000, "1 month", "Kept for 1 month"},
        {-1, 2592000, "1 month", "Kept for 1 month"},
        {std::numeric_limits<qint64>::min(), 2592000, "1 month", "Kept for 1 month"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(HistoryRetention::intervalSeconds(c.setting), c.seconds);
        EXPECT_EQ(HistoryRetention::settingsLabel(c.setting), QLatin1String(c.label));
        EXPECT_EQ(HistoryRetention::footerLabel(c.setting), QLatin1String(c.footer));
    }
}

TEST(HistoryThumbnail, fitsTheLongerSideInto480PixelsWithoutEnlarging)
{
    struct Case
    {
        QSize image;
        QSize thumbnail; // empty: none
    };
    const Case cases[] = {
        {{4000, 1000}, {480, 120}}, {{1000, 4000}, {120, 480}}, {{300, 200}, {300, 200}}, {{2000, 1}, {}},
        {{961, 480}, {480, 240}},   {{480, 480}, {480, 480}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.image.width()).arg(c.image.height()).toStdString());
        QImage image(c.image, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        const std::optional<QImage> thumbnail = HistoryThumbnail::make(image);
        if (c.thumbnail.isEmpty()) {
            EXPECT_FALSE(thumbnail.has_value());
            continue;
        }
        ASSERT_TRUE(thumbnail.has_value());
        EXPECT_EQ(thumbnail->size(), c.thumbnail);
        EXPECT_EQ(thumbnail->pixelColor(thumbnail->width() / 2, thumbnail->height() / 2), QColor(Qt::red));
    }
}

TEST(HistoryThumbnail, averagesEveryPixelItStandsFor)
{
    // One-pixel stripes (text and rules on a screen): a thumbnail pixel sampled from a few source pixels
    // turns black or white, an averaged one is the grey between. Whole (3840 -> 480) and uneven ratios.
    for (const QSize size : {QSize(3840, 2160), QSize(3000, 1700)}) {
        SCOPED_TRACE(size.width());
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = x % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
        const std::optional<QImage> thumbnail = HistoryThumbnail::make(image);
        ASSERT_TRUE(thumbnail.has_value());
        for (const QPoint probe : {QPoint(0, 0), QPoint(thumbnail->width() / 2, thumbnail->height() / 2),
                                   QPoint(thumbnail->width() - 1, thumbnail->height() - 1)}) {
            EXPECT_NEAR(qGray(thumbnail->pixel(probe)), 128, 3) << probe.x() << "," << probe.y();
        }
    }
}

TEST(HistoryThumbnail, keepsWhereEachPartOfALargeImageLies)
{
    // Four colours in the quadrants of a 4K grab, in the formats images arrive in.
    for (const QImage::Format format :
         {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_RGB888}) {
        SCOPED_TRACE(int(format));
        QImage image(3840, 2160, format);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(0, 0, 1920, 1080, QColor(200, 30, 30));
        painter.fillRect(1920, 0, 1920, 1080, QColor(30, 200, 30));
        painter.fillRect(0, 1080, 1920, 1080, QColor(30, 30, 200));
        painter.end();
        const std::optional<QImage> thumbnail = HistoryThumbnail::make(image);
        ASSERT_TRUE(thumbnail.has_value());
        ASSERT_EQ(thumbnail->size(), QSize(480, 270));
        EXPECT_EQ(thumbnail->pixelColor(100, 60), QColor(200, 30, 30));
        EXPECT_EQ(thumbnail->pixelColor(380, 60), QColor(30, 200, 30));
        EXPECT_EQ(thumbnail->pixelColor(100, 210), QColor(30, 30, 200));
        EXPECT_EQ(thumbnail->pixelColor(380, 210), QColor(Qt::white));
    }
}

// Rows reported by another pass, in any order and from several threads at once, give the same thumbnail as
// no reports at all; a format that is not averaged as it lies ignores them. Three bytes a pixel are averaged
// as they lie, never converted whole.
TEST(HistoryThumbnail, rowsReportedAlongTheWayGiveTheSamePixels)
{
    struct Case
    {
        QSize size;
        QImage::Format format;
    };
    const Case cases[] = {
        {{3840, 2160}, QImage::Format_RGB32},                // whole ratio: the box alone
        {{4000, 1003}, QImage::Format_ARGB32_Premultiplied}, // box, then the smooth scale
        {{1100, 700}, QImage::Format_RGB32},                 // too close to the target for a box
        {{1920, 1080}, QImage::Format_RGB16},                // converted, reports ignored
        {{3840, 2160}, QImage::Format_RGB888},               // a tall capture's three bytes, as they lie
        {{4000, 1003}, QImage::Format_RGB888},
    };
    // Row bands as an encoder's slices give them, handed over in reverse, in bands that do not divide the
    // box, and by four threads taking every fourth band.
    enum class Reports { reversedSlices, oddBands, fourThreads };
    for (const Case &c : cases) {
        QImage image(c.size, c.format);
        quint32 state = 12345;
        for (int y = 0; y < image.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (qsizetype i = 0; i < image.bytesPerLine(); ++i) {
                state = state * 1664525u + 1013904223u;
                line[i] = uchar(state >> 24);
            }
        }
        if (image.hasAlphaChannel())
            image = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(c.format);
        const std::optional<QImage> expected = HistoryThumbnail::make(image);
        ASSERT_TRUE(expected.has_value());
        if (c.format == QImage::Format_RGB888) {
            const std::optional<QImage> twin =
                HistoryThumbnail::make(image.convertToFormat(QImage::Format_RGB32));
            ASSERT_TRUE(twin.has_value());
            EXPECT_EQ(expected->convertToFormat(QImage::Format_RGB32),
                      twin->convertToFormat(QImage::Format_RGB32))
                << "three bytes a pixel give the thumbnail of their 32-bit twin";
        }
        for (const Reports reports : {Reports::reversedSlices, Reports::oddBands, Reports::fourThreads}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 format %3 reports %4")
                             .arg(c.size.width())
                             .arg(c.size.height())
                             .arg(int(c.format))
                             .arg(int(reports))
                             .toStdString());
            HistoryThumbnailBuilder builder(image);
            const int band = reports == Reports::oddBands ? 7 : 91;
            const int bands = (image.height() + band - 1) / band;
            const auto report = [&](int index) {
                builder.sourceRowsReady(index * band, std::min(image.height(), (index + 1) * band));
            };
            if (reports == Reports::fourThreads) {
                std::vector<std::thread> threads;
                for (int t = 0; t < 4; ++t)
                    threads.emplace_back([&, t] {
                        for (int index = t; index < bands; index += 4)
                            report(index);
                    });
                for (std::thread &thread : threads)
                    thread.join();
            } else {
                for (int index = bands - 1; index >= 0; --index)
                    report(index);
            }
            const std::optional<QImage> thumbnail = builder.finish();
            ASSERT_TRUE(thumbnail.has_value());
            EXPECT_EQ(thumbnail->format(), expected->format());
            EXPECT_EQ(*thumbnail, *expected);
        }
    }
}
