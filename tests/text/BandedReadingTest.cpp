// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "imaging/ImageGreyRows.h"
#include "text/BandedReading.h"
#include "text/TextEngine.h"
#include "text/TextRecognizer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace quillo {
namespace {

constexpr int bandRows = 600; // small bands, so that a short page crosses several edges

// A page with no blank row anywhere (a light gradient from side to side), or white with blank rows between
// its lines.
QImage paper(QSize size, bool blankRows)
{
    QImage page(size, QImage::Format_RGB32);
    if (blankRows) {
        page.fill(Qt::white);
        return page;
    }
    QLinearGradient shade(QPointF(0, 0), QPointF(size.width(), 0));
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, QColor(175, 175, 175));
    QPainter(&page).fillRect(page.rect(), shade);
    return page;
}

// Dark bars 20 rows tall every 60 rows, each a grey of its own (its name), the first at row 15. They leave
// the right third of the page to the paper: a bar across the whole width would be a blank row of its own.
QImage barsPage(bool blankRows, int height)
{
    QImage page = paper(QSize(300, height), blankRows);
    QPainter painter(&page);
    for (int top = 15, level = 0; top + 20 <= height; top += 60, ++level)
        painter.fillRect(QRect(0, top, 200, 20), QColor(level, level, level));
    return page;
}

// A stand-in for the engine: each run of bar rows (judged in the page's middle column) is a line named by
// its grey, "cut" when it touches the band's top or bottom edge.
std::optional<QList<TextObservation>> readBars(const QImage &band, QList<int> &bandHeights)
{
    bandHeights << band.height();
    QList<TextObservation> lines;
    const int x = band.width() / 2;
    auto inked = [&](int y) { return band.constScanLine(y)[x] < 100; };
    for (int y = 0; y < band.height(); ++y) {
        if (!inked(y))
            continue;
        const int first = y;
        while (y + 1 < band.height() && inked(y + 1))
            ++y;
        const bool cut = first == 0 || y == band.height() - 1;
        const QString name =
            QString::number(band.constScanLine(first)[x]) + (cut ? QStringLiteral(" cut") : QString());
        lines.append(
            {name, QRectF(0, double(first) / band.height(), 1, double(y + 1 - first) / band.height()), {}});
    }
    return lines;
}

TEST(BandedReadingTest, EveryLineIsReadOnceWholeAtItsPlaceWithOrWithoutBlankRowsToCutAt)
{
    for (const bool blankRows : {true, false}) {
        SCOPED_TRACE(blankRows ? "cut at blank gaps" : "overlapping bands");
        const QImage page = barsPage(blankRows, 3000);
        ImageGreyRows rows(page);
        QList<int> bands;
        const std::optional<QList<TextObservation>> lines = BandedReading::read(
            rows, [&](const QImage &band) { return readBars(band, bands); }, bandRows);
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->size(), 50);
        for (int i = 0; i < lines->size(); ++i) {
            const TextObservation &line = lines->at(i);
            EXPECT_EQ(line.text, QString::number(i)) << "bar " << i << " once, whole, in order";
            EXPECT_NEAR(line.box.top() * 3000, 15 + 60 * i, 0.01);
            EXPECT_NEAR(line.box.height() * 3000, 20, 0.01);
        }
        EXPECT_GE(bands.size(), 5);
        for (const int height : std::as_const(bands))
            EXPECT_LE(height, bandRows);
        if (!blankRows) {
            // Full bands, each starting BandedReading::overlapRows before the last one's end.
            int read = 0;
            for (const int height : std::as_const(bands))
                read += height;
            EXPECT_EQ(read - (bands.size() - 1) * BandedReading::overlapRows, 3000);
        }
    }
}

// The bands read at once on the calling thread and helpers: the same lines as read one after another, with
// two bands read at the same moment at least (the first reader waits, up to a bound, for a second).
TEST(BandedReadingTest, BandsReadOnSeveralThreadsGiveTheLinesOfTheReadingOnOne)
{
    QThreadPool helpers;
    helpers.setMaxThreadCount(3);
    for (const bool blankRows : {true, false}) {
        SCOPED_TRACE(blankRows ? "cut at blank gaps" : "overlapping bands");
        const QImage page = barsPage(blankRows, 6000);
        QList<int> bands;
        ImageGreyRows alone(page);
        const std::optional<QList<TextObservation>> expected = BandedReading::read(
            alone, [&](const QImage &band) { return readBars(band, bands); }, bandRows);
        ASSERT_TRUE(expected);

        std::mutex mutex;
        std::condition_variable changed;
        int inside = 0;
        int mostInside = 0;
        const auto readTogether = [&](const QImage &band) {
            std::unique_lock lock(mutex);
            mostInside = std::max(mostInside, ++inside);
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(5), [&] { return mostInside >= 2; });
            lock.unlock();
            QList<int> unused;
            std::optional<QList<TextObservation>> lines = readBars(band, unused);
            lock.lock();
            --inside;
            return lines;
        };
        ImageGreyRows rows(page);
        const std::optional<QList<TextObservation>> lines =
            BandedReading::read(rows, readTogether, helpers, bandRows);
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->size(), expected->size());
        for (qsizetype i = 0; i < lines->size(); ++i) {
            EXPECT_EQ(lines->at(i).text, expected->at(i).text);
            EXPECT_EQ(lines->at(i).box, expected->at(i).box);
        }
        EXPECT_GE(mostInside, 2) << "no two bands were read at once";
    }
}

TEST(BandedReadingTest, RowsThatCannotBeReadOrABandThatFailsFailTheWholeReading)
{
    class FailingRows final : public GreyRows
    {
    public:
        int width() const override { return 300; }
        int height() const override { return 3000; }
        Result<int> read(uchar *into, qsizetype bytesPerLine, int count) override
        {
            if (m_given >= 900)
                return Error::untranslated(Error::Kind::unreadable, QStringLiteral("cut short"));
            for (int row = 0; row < count; ++row)
                std::memset(into + row * bytesPerLine, 255, 300);
            m_given += count;
            return count;
        }

    private:
        int m_given = 0;
    };
    FailingRows rows;
    std::atomic<int> bands = 0;
    const BandedReading::BandReader count = [&](const QImage &) {
        return std::optional<QList<TextObservation>>(QList<TextObservation>{++bands, {}});
    };
    EXPECT_FALSE(BandedReading::read(rows, count, bandRows));
    EXPECT_GE(bands, 1) << "the first band was read before the rows failed";

    QThreadPool helpers;
    helpers.setMaxThreadCount(2);
    FailingRows sameOnThreads;
    EXPECT_FALSE(BandedReading::read(sameOnThreads, count, helpers, bandRows));
    // A band that cannot be read while the others are read.
    const QImage page = barsPage(true, 6000);
    ImageGreyRows whole(page);
    bands = 0;
    EXPECT_FALSE(BandedReading::read(
        whole,
        [&](const QImage &) -> std::optional<QList<TextObservation>> {
            if (++bands == 3)
                return std::nullopt;
            return QList<TextObservation>();
        },
        helpers, bandRows));
}

TEST(BandedReadingTest, TheRealEngineReadsEveryLineOfATallPageOnceInOrder)
{
    const TextEngine::Options options = TextRecognizer::engineOptions({QStringLiteral("en-US")}, false);
    for (const bool blankRows : {true, false}) {
        SCOPED_TRACE(blankRows ? "cut at blank gaps" : "overlapping bands");
        QImage page = paper(QSize(700, 1900), blankRows);
        QStringList drawn;
        {
            QPainter painter(&page);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(26);
            painter.setFont(font);
            painter.setPen(QColor(25, 25, 25));
            for (int i = 0; i < 30; ++i) {
                drawn << QStringLiteral("Entry %1 quiet harbour").arg(i + 10);
                painter.drawText(QPoint(30, 50 + 61 * i), drawn.last());
            }
        }
        ImageGreyRows rows(page);
        const std::optional<QList<TextObservation>> lines = BandedReading::read(
            rows, [&](const QImage &band) { return TextEngine::read(band, options); }, bandRows);
        ASSERT_TRUE(lines);
        QString text;
        for (const TextObservation &line : *lines)
            text += line.text + u'\n';
        qsizetype previous = -1;
        for (const QString &entry : std::as_const(drawn)) {
            const QString number = entry.section(u' ', 0, 1);
            EXPECT_EQ(text.count(number), 1) << number.toStdString() << " in\n" << text.toStdString();
            const qsizetype at = text.indexOf(number);
            EXPECT_GT(at, previous) << number.toStdString();
            previous = std::max(previous, at);
        }
    }
}

// The history's reading of a tall page: with helper threads (each with its own engines) the very same text.
TEST(BandedReadingTest, TheIndexingsReadingOfATallPageIsTheSameOnSeveralThreads)
{
    QImage page = paper(QSize(520, 4300), true);
    {
        QPainter painter(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(22);
        painter.setFont(font);
        painter.setPen(QColor(25, 25, 25));
        for (int i = 0; 40 + 61 * i < page.height(); ++i)
            painter.drawText(QPoint(24, 40 + 61 * i),
                             QStringLiteral("Ledger %1 northern harbour").arg(i + 100));
    }
    const std::atomic<bool> running = false;
    ImageGreyRows alone(page);
    const std::optional<TextRecognizer::Result> expected =
        TextRecognizer::recognizeOnCallingThread(alone, running);
    ASSERT_TRUE(expected);
    ASSERT_TRUE(expected->text.contains(QStringLiteral("Ledger 160"))) << expected->text.toStdString();
    QThreadPool helpers;
    helpers.setMaxThreadCount(3);
    ImageGreyRows rows(page);
    const std::optional<TextRecognizer::Result> together =
        TextRecognizer::recognizeOnCallingThread(rows, running, &helpers);
    ASSERT_TRUE(together);
    EXPECT_EQ(together->text, expected->text);
}

TEST(BandedReadingTest, AReadingAskedToStopEndsBeforeItsNextBand)
{
    // The agent exits while a tall page is read: the flag turns true as the first band is read.
    class StoppingRows final : public GreyRows
    {
    public:
        explicit StoppingRows(std::atomic<bool> &stop) : m_stop(stop) {}
        int width() const override { return 300; }
        int height() const override { return 20000; }
        Result<int> read(uchar *into, qsizetype bytesPerLine, int count) override
        {
            for (int row = 0; row < count; ++row)
                std::memset(into + row * bytesPerLine, 255, 300);
            given += count;
            m_stop = true;
            return count;
        }
        int given = 0;

    private:
        std::atomic<bool> &m_stop;
    };
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    for (QThreadPool *helpers : {static_cast<QThreadPool *>(nullptr), &pool}) {
        SCOPED_TRACE(helpers ? "with helpers" : "alone");
        std::atomic<bool> stop = false;
        StoppingRows rows(stop);
        EXPECT_FALSE(TextRecognizer::recognizeOnCallingThread(rows, stop, helpers));
        // However many helpers wait for bands, no rows are read once the flag is up.
        EXPECT_LE(rows.given, BandedReading::defaultBandRows) << "rows read after the reading was stopped";
    }
}

} // namespace
} // namespace quillo
