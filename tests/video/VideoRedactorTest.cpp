// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoRedactor.h"
#include "media/MovieFixture.h"
#include "support/WaitUntil.h"
#include "video/RegionTracker.h"
#include "video/VideoAnnotationDocument.h"

#include <QFont>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace quillo {
namespace {

using Hit = VideoRedactor::Hit;

const QRectF left(0.1, 0.1, 0.2, 0.2);
const QRectF right(0.6, 0.6, 0.2, 0.2);

void expectHits(const QList<Hit> &actual, const QList<Hit> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].box, expected[i].box);
        EXPECT_DOUBLE_EQ(actual[i].first, expected[i].first);
        EXPECT_DOUBLE_EQ(actual[i].last, expected[i].last);
        EXPECT_DOUBLE_EQ(actual[i].start, expected[i].start);
        EXPECT_DOUBLE_EQ(actual[i].end, expected[i].end);
    }
}

TEST(VideoRedactorSamples, EveryIntervalAndTheEndOfTheMovie)
{
    const struct
    {
        double duration, interval;
        QList<double> times;
    } cases[] = {
        {3.2, 1, {0, 1, 2, 3}},
        {3.7, 1, {0, 1, 2, 3, 3.65}},
        {0.6, 1, {0, 0.55}},
        {0.3, 1, {0}},
        {0, 1, {}},
        {3, 0, {}},
        {3, -1, {}},
        {1, 0.3, {0, 0.3, 0.6, 0.9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s every " << c.interval);
        const QList<double> times = VideoRedactor::sampleTimes(c.duration, c.interval);
        ASSERT_EQ(times.size(), c.times.size());
        for (qsizetype i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.times[i], 1e-12);
    }
}

TEST(RegionTracker, FollowsRegionsAcrossSamples)
{
    const QRectF moved = left.translated(0.15, 0); // overlaps the first box by a third
    const QRectF nudged = left.translated(0.02, 0);
    struct Case
    {
        const char *name;
        double duration;
        std::map<int, QList<QRectF>> seen; // second -> regions
        QList<Hit> hits;
    };
    const Case cases[] = {
        {"seen from 2 to 5", 10, {{2, {left}}, {3, {left}}, {4, {left}}, {5, {left}}}, {{left, 2, 5, 1, 6}}},
        {"seen throughout",
         10,
         [] {
             std::map<int, QList<QRectF>> all;
             for (int s = 0; s <= 10; ++s)
                 all[s] = {left};
             return all;
         }(),
         {{left, 0, 10, 0, 10}}},
        {"missing for two samples", 10, {{4, {left}}, {7, {left}}}, {{left, 4, 7, 3, 8}}},
        {"missing for three samples",
         10,
         {{4, {left}}, {8, {left}}},
         {{left, 4, 4, 3, 5}, {left, 8, 8, 7, 9}}},
        {"a jump of more than half",
         10,
         {{2, {left}}, {3, {moved}}},
         {{left, 2, 2, 1, 3}, {moved, 3, 3, 2, 4}}},
        {"a small move grows the box", 10, {{2, {left}}, {3, {nudged}}}, {{left.united(nudged), 2, 3, 1, 4}}},
        {"two side by side",
         10,
         {{2, {left, right}}, {3, {left, right}}},
         {{left, 2, 3, 1, 4}, {right, 2, 3, 1, 4}}},
        {"two overlapping in one frame", 10, {{2, {left, nudged}}}, {{left.united(nudged), 2, 2, 1, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegionTracker tracker(1);
        for (int s = 0; s <= int(c.duration); ++s) {
            const auto found = c.seen.find(s);
            tracker.addSample(s, found == c.seen.end() ? QList<QRectF>() : found->second);
        }
        expectHits(tracker.hits(c.duration), c.hits);
    }
}

TEST(RegionTracker, OverlapIsIntersectionOverUnion)
{
    EXPECT_DOUBLE_EQ(RegionTracker::overlap(QRectF(0, 0, 2, 1), QRectF(1, 0, 2, 1)), 1.0 / 3);
    EXPECT_DOUBLE_EQ(RegionTracker::overlap(QRectF(0, 0, 1, 1), QRectF(2, 2, 1, 1)), 0);
    EXPECT_DOUBLE_EQ(RegionTracker::overlap(QRectF(0, 0, 1, 1), QRectF(0, 0, 1, 1)), 1);
}

// A 10 s movie whose frames tell their second by a white block's column, and a detector that answers the
// regions a table gives for that second.
struct VideoRedactorScanTest : ::testing::Test
{
    QTemporaryDir dir;
    QString movie = dir.filePath("seconds.mp4");
    VideoAnnotationDocument document{EditorSettings{}, 1};
    QList<double> progress;

    void SetUp() override
    {
        ASSERT_TRUE(test::MovieFixture::write(movie, {200, 40}, 10, 100, [](int frame) {
            QImage image(200, 40, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter(&image).fillRect((frame / 10) * 20, 0, 20, 40, Qt::white);
            return image;
        }));
        QObject::connect(&document, &VideoAnnotationDocument::redactProgressChanged, &document,
                         [this] { progress.append(document.redactProgress().value_or(-1)); });
    }

    static int secondOf(const QImage &image)
    {
        for (int s = 0; s < 10; ++s) {
            if (qGray(image.pixel(s * 20 + 10, 20)) > 128)
                return s;
        }
        return -1;
    }
    QList<Hit> scan(const QString &path, double duration, VideoRedactor::Detector detector)
    {
        QFuture<QList<Hit>> future = VideoRedactor::scan(path, document, duration, 1, std::move(detector));
        EXPECT_TRUE(test::waitUntil([&] { return future.isFinished(); }, 60000));
        return future.resultCount() ? future.result() : QList<Hit>();
    }
};

TEST_F(VideoRedactorScanTest, DetectsOnExactFramesInParallelAndTracksInSampleOrder)
{
    const std::map<int, QList<QRectF>> table = {
        {2, {left}}, {3, {left}}, {4, {left, right}}, {5, {left}}, {7, {right}}};
    const QList<Hit> hits = scan(movie, 10, [&](const QImage &image) {
        QList<SecretDetector::Match> matches;
        const auto found = table.find(secondOf(image));
        if (found != table.end())
            for (const QRectF &box : found->second)
                matches.append({QStringLiteral("Email"), box});
        return matches;
    });
    expectHits(hits, {{left, 2, 5, 1, 6}, {right, 4, 7, 3, 8}});
    // 0 ... 9 and 9.95.
    ASSERT_EQ(progress.size(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_DOUBLE_EQ(progress[i], (i + 1) / 11.0);
}

TEST_F(VideoRedactorScanTest, FramesThatFailAreSkippedAndTheProgressStillReachesOne)
{
    const QList<Hit> hits = scan(movie, 10, [](const QImage &image) -> QList<SecretDetector::Match> {
        const int second = secondOf(image);
        if (second == 3)
            throw std::runtime_error("unreadable frame");
        return second >= 2 && second <= 5 ? QList<SecretDetector::Match>{{QStringLiteral("Email"), left}}
                                          : QList<SecretDetector::Match>{};
    });
    expectHits(hits, {{left, 2, 5, 1, 6}});
    EXPECT_EQ(progress.last(), 1);

    progress.clear();
    EXPECT_TRUE(scan(dir.filePath("missing.mp4"), 3, [](const QImage &) {
                    return QList<SecretDetector::Match>{{QStringLiteral("Email"), left}};
                }).isEmpty());
    EXPECT_EQ(progress, (QList<double>{0.25, 0.5, 0.75, 1}));
}

TEST_F(VideoRedactorScanTest, NothingToSampleAnswersAtOnceWithoutProgress)
{
    const QFuture<QList<Hit>> future = VideoRedactor::scan(
        movie, document, 0, 1, [](const QImage &) { return QList<SecretDetector::Match>(); });
    EXPECT_TRUE(future.isFinished());
    EXPECT_TRUE(future.result().isEmpty());
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_TRUE(VideoRedactor::scan(movie, document, 5, 0, [](const QImage &) {
                    return QList<SecretDetector::Match>();
                }).isFinished());
}

TEST_F(VideoRedactorScanTest, TheRealDetectorFindsAnAddressWhileItIsShown)
{
    const QString mail = dir.filePath("mail.mp4");
    ASSERT_TRUE(test::MovieFixture::write(mail, {640, 160}, 10, 50, [](int frame) {
        QImage image(640, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (frame >= 10 && frame < 30) {
            QPainter painter(&image);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(28);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRect(20, 50, 600, 60), Qt::AlignVCenter,
                             QStringLiteral("Write to jane.doe@example.com"));
        }
        return image;
    }));
    Redaction::Settings settings;
    settings.categories = SecretDetector::Category::emails;
    const QList<Hit> hits =
        scan(mail, 5, [settings](const QImage &image) { return Redaction::regionsIn(image, settings); });
    ASSERT_EQ(hits.size(), 1);
    EXPECT_DOUBLE_EQ(hits[0].first, 1);
    EXPECT_DOUBLE_EQ(hits[0].last, 2);
    EXPECT_DOUBLE_EQ(hits[0].start, 0);
    EXPECT_DOUBLE_EQ(hits[0].end, 3);
    EXPECT_GT(hits[0].box.left(), 0.15);
    EXPECT_LT(hits[0].box.top(), 0.5);
}

} // namespace
} // namespace quillo
