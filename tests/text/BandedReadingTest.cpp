// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "imaging/ImageGreyRows.h"
#include "text/BandedReading.h"
#include "text/TextEngine.h"
#include "text/TextRecognizer.h"

#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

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

TEST(BandedReadingTest, RowsThatCannotBeReadFailTheWholeReading)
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
    int bands = 0;
    EXPECT_FALSE(BandedReading::read(
        rows,
        [&](const QImage &) {
            return std::optional<QList<TextObservation>>(QList<TextObservation>{++bands, {}});
        },
        bandRows));
    EXPECT_GE(bands, 1) << "the first band was read before the rows failed";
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
    std::atomic<bool> stop = false;
    StoppingRows rows(stop);
    EXPECT_FALSE(TextRecognizer::recognizeOnCallingThread(rows, stop));
    EXPECT_LE(rows.given, BandedReading::defaultBandRows) << "no band after the first";
}

} // namespace
} // namespace quillo
