// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationExporter.h"
#include "media/MediaProbe.h"
#include "media/MovieFixture.h"
#include "media/MovieFrameReader.h"
#include "support/WaitUntil.h"
#include "video/PreparedOverlays.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoClips.h"
#include "video/VideoEffects.h"
#include "video/VideoExportPlan.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace quillo {
namespace {

using test::MovieFixture;
using test::VideoClips;

constexpr QSize clipSize(160, 96);

// Generated clips, the document over them, and exports into a private folder.
struct VideoAnnotationExporterTest : ::testing::Test
{
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/out");
    VideoAnnotationDocument document{EditorSettings{}, 1};

    VideoAnnotationExporterTest() { QDir().mkpath(folder); }

    QString clip(const QString &name, int rate = 30, double seconds = 3)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(VideoClips::write(path, clipSize, rate, int(std::lround(seconds * rate))));
        return path;
    }
    Result<QString> run(const QString &source, std::optional<VideoAnnotationExporter::TimeRange> range = {})
    {
        QFuture<Result<QString>> future =
            VideoAnnotationExporter::exportMovie(source, range, document, folder);
        EXPECT_TRUE(test::waitUntil([&] { return future.isFinished(); }, 60000));
        return future.resultCount() ? future.result() : Result<QString>(Error::cancelled());
    }
    VideoAnnotation add(Tool tool, QRectF rect, double start, double end, quint32 color = 0x0000FF)
    {
        VideoAnnotation annotation{
            Annotation::make(tool, rect.topLeft(), rect.bottomRight(), color, StrokeSize::l), start, end};
        document.setAnnotations(document.annotations() + QList{annotation});
        return annotation;
    }
    // Every output frame with its time, read back by our reader.
    static std::vector<std::pair<double, QImage>> frames(const QString &movie, int rate)
    {
        std::vector<std::pair<double, QImage>> all;
        auto reader = MovieFrameReader::open(movie);
        EXPECT_TRUE(reader);
        if (!reader)
            return all;
        const int count = int(std::floor((*reader)->duration() * rate + 0.5));
        for (int i = 0; i < count; ++i) {
            auto frame = (*reader)->frame(i / double(rate) + 0.001);
            EXPECT_TRUE(frame);
            if (frame)
                all.emplace_back(i / double(rate), frame->image);
        }
        return all;
    }
};

TEST_F(VideoAnnotationExporterTest, AMovieWithoutPictureOrAnUnconfiguredDocumentHasNoVideoTrack)
{
    const QString sound = dir.filePath("sound.m4a");
    ASSERT_TRUE(VideoClips::soundOnly(sound, 1));
    const QString movie = clip("clip.mp4", 30, 1);

    const Result<QString> unconfigured = run(movie);
    ASSERT_FALSE(unconfigured);
    EXPECT_EQ(unconfigured.error().userText, "The movie has no video track.");

    document.configure(clipSize.width(), clipSize.height(), 1);
    const Result<QString> soundOnly = run(sound);
    ASSERT_FALSE(soundOnly);
    EXPECT_EQ(soundOnly.error().userText, "The movie has no video track.");
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(VideoAnnotationExporterTest, OutputsAreNamedAfterTheSourceUnderFreeNames)
{
    document.configure(clipSize.width(), clipSize.height(), 1);
    const QString mp4 = clip("clip.mp4", 30, 0.5);
    const QString mov = dir.filePath("clip.MOV");
    ASSERT_TRUE(QFile::copy(mp4, mov));

    const struct
    {
        QString source;
        QString name;
        QByteArray brand; // the file type box's major brand
    } cases[] = {{mp4, "clip annotated.mp4", "iso5"},
                 {mp4, "clip annotated 2.mp4", "iso5"},
                 {mov, "clip annotated.mov", "qt  "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const Result<QString> out = run(c.source);
        ASSERT_TRUE(out) << out.error().detail.toStdString();
        EXPECT_EQ(QFileInfo(*out).fileName(), c.name);
        QFile file(*out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(12).mid(8), c.brand);
    }
}

TEST_F(VideoAnnotationExporterTest, TheOutputRunsAtTheSourceRateKeptWithinFifteenToSixty)
{
    const struct
    {
        int sourceRate;
        QString frameRate;
    } cases[] = {{12, "15/1"}, {30, "30/1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sourceRate);
        const QString source = clip(QStringLiteral("rate%1.mp4").arg(c.sourceRate), c.sourceRate, 2);
        document.configure(clipSize.width(), clipSize.height(), 2);
        const Result<QString> out = run(source);
        ASSERT_TRUE(out);
        const test::ProbedMovie probed = test::MediaProbe::probe(*out);
        ASSERT_EQ(probed.streams.size(), 1u);
        EXPECT_EQ(probed.streams[0].frameRate, c.frameRate);
        EXPECT_EQ(probed.videoFrameTimes.size(), 2 * std::size_t(c.frameRate.section('/', 0, 0).toInt()));
    }
}

TEST_F(VideoAnnotationExporterTest, ARotatedMovieComesOutUpright)
{
    const QString source = clip("flat.mp4", 30, 1);
    const QString turned = dir.filePath("turned.mp4");
    ASSERT_TRUE(VideoClips::rotated(source, turned, 90));
    auto shown = MovieFrameReader::open(turned);
    ASSERT_TRUE(shown);
    ASSERT_EQ((*shown)->frameSize(), clipSize.transposed());
    document.configure(clipSize.height(), clipSize.width(), 1);
    // A blue bar along the top of the picture as shown.
    add(Tool::filledRect, QRectF(0, 0, clipSize.height(), 10), 0, 1);

    const Result<QString> out = run(turned);
    ASSERT_TRUE(out);
    auto reader = MovieFrameReader::open(*out);
    ASSERT_TRUE(reader);
    EXPECT_EQ((*reader)->rotation(), 0);
    EXPECT_EQ((*reader)->naturalSize(), clipSize.transposed());
    const QImage exported = (*reader)->frame(0.5)->image;
    const QImage expected = (*shown)->frame(0.5)->image;
    EXPECT_GT(qBlue(exported.pixel(48, 4)), 200);
    EXPECT_LT(qRed(exported.pixel(48, 4)), 60);
    int mismatches = 0;
    for (int y = 20; y < expected.height(); y += 3)
        for (int x = 1; x < expected.width(); x += 3)
            mismatches += VideoClips::isExtreme(exported.pixel(x, y)) &&
                          qGray(exported.pixel(x, y)) / 128 != qGray(expected.pixel(x, y)) / 128;
    EXPECT_LT(mismatches, 10);
}

TEST_F(VideoAnnotationExporterTest, AnHevcSourceComesOutAsPlayableHevcWithItsOverlays)
{
    const QString source = dir.filePath("clip hevc.mp4");
    ASSERT_TRUE(
        test::MediaProbe::ffmpeg({"-i", clip("clip.mp4", 30, 1), "-c:v", "libx265", "-preset", "ultrafast",
                                  "-x265-params", "log-level=none", "-tag:v", "hvc1", source}));
    document.configure(clipSize.width(), clipSize.height(), 1);
    add(Tool::filledRect, QRectF(20, 20, 40, 40), 0, 1);

    const Result<QString> out = run(source);
    ASSERT_TRUE(out);
    const test::ProbedMovie probed = test::MediaProbe::probe(*out);
    ASSERT_TRUE(probed.readable);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, "hevc");
    EXPECT_EQ(probed.streams[0].codecTag, "hvc1");
    EXPECT_EQ(probed.videoFrameTimes.size(), 30u);
    EXPECT_TRUE(test::MediaProbe::ffmpeg({"-v", "error", "-xerror", "-i", *out, "-f", "null", "-"}));
    auto original = MovieFrameReader::open(source);
    ASSERT_TRUE(original);
    for (const auto &[time, image] : frames(*out, 30)) {
        SCOPED_TRACE(time);
        EXPECT_GT(qBlue(image.pixel(40, 40)), 200);
        EXPECT_LT(qRed(image.pixel(40, 40)), 60);
        const QImage expected = (*original)->frame(time + 0.001)->image;
        int mismatches = 0;
        for (int y = 70; y < expected.height(); y += 2)
            for (int x = 0; x < expected.width(); x += 2)
                mismatches += qGray(image.pixel(x, y)) / 128 != qGray(expected.pixel(x, y)) / 128;
        EXPECT_LT(mismatches, 20);
    }
}

// Past 1080p the export holds fewer pictures at once (one decoding thread, two encoding threads searching
// motion to whole pixels, no lookahead): the movie still comes out whole, each frame in its place, in either
// codec.
TEST_F(VideoAnnotationExporterTest, AMovieLargerThan1080pComesOutWholeWithItsOverlaysInTheirSpan)
{
    const QSize large(1920, 1088); // just past 1080p
    const QString h264 = dir.filePath("large.mp4");
    ASSERT_TRUE(
        MovieFixture::write(h264, large, 30, 30, [&](int i) { return MovieFixture::greyFrame(large, i); }));
    const QString hevc = dir.filePath("large hevc.mp4");
    ASSERT_TRUE(test::MediaProbe::ffmpeg({"-i", h264, "-c:v", "libx265", "-preset", "ultrafast",
                                          "-x265-params", "log-level=none", "-tag:v", "hvc1", hevc}));
    document.configure(large.width(), large.height(), 1);
    add(Tool::filledRect, QRectF(100, 100, 200, 200), 0.5, 1);
    for (const auto &[source, codec] : {std::pair{h264, "h264"}, std::pair{hevc, "hevc"}}) {
        SCOPED_TRACE(codec);
        const Result<QString> out = run(source);
        ASSERT_TRUE(out) << out.error().detail.toStdString();
        const test::ProbedMovie probed = test::MediaProbe::probe(*out);
        ASSERT_EQ(probed.streams.size(), 1u);
        EXPECT_EQ(probed.streams[0].codec, codec);
        const auto all = frames(*out, 30);
        ASSERT_EQ(all.size(), 30u);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto &[time, image] = all[i];
            SCOPED_TRACE(time);
            const QRgb pixel = image.pixel(200, 200);
            EXPECT_EQ(qBlue(pixel) > 200 && qRed(pixel) < 60, time >= 0.5 - 0.005);
            // Away from the box each frame is the source's frame of its time, not a neighbour's.
            EXPECT_EQ(MovieFixture::indexOf(image), int(i));
        }
    }
}

TEST_F(VideoAnnotationExporterTest, TheSoundOfTheRangeIsCopied)
{
    const QString source = dir.filePath("toned.mp4");
    ASSERT_TRUE(VideoClips::withTone(clip("silent.mp4"), source));
    document.configure(clipSize.width(), clipSize.height(), 3);
    add(Tool::arrow, QRectF(10, 10, 60, 40), 0, 3);

    const Result<QString> out = run(source, VideoAnnotationExporter::TimeRange{1, 1.5});
    ASSERT_TRUE(out);
    const test::ProbedMovie probed = test::MediaProbe::probe(*out);
    ASSERT_EQ(probed.streams.size(), 2u);
    EXPECT_EQ(probed.streams[1].codec, "aac");
    EXPECT_NEAR(probed.audioEnd, 1.5, 0.05);
    EXPECT_NEAR(probed.duration, 1.5, 0.05);
    EXPECT_LT(probed.audioGap, 0.001);
    EXPECT_EQ(probed.videoFrameTimes.size(), 45u);
}

TEST_F(VideoAnnotationExporterTest, EachOverlayShowsExactlyInItsSpanOfTheRange)
{
    const QString source = clip("span.mp4");
    document.configure(clipSize.width(), clipSize.height(), 3);
    add(Tool::filledRect, QRectF(20, 20, 40, 40), 1.0, 2.0);
    const struct
    {
        const char *name;
        std::optional<VideoAnnotationExporter::TimeRange> range;
        double shownFrom, shownUntil; // output seconds
        std::size_t frames;
    } cases[] = {{"whole movie", std::nullopt, 1.0, 2.0, 90},
                 {"trimmed into the span", {{1.5, 1.0}}, 0, 0.5, 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString> out = run(source, c.range);
        ASSERT_TRUE(out);
        const auto all = frames(*out, 30);
        EXPECT_EQ(all.size(), c.frames);
        for (const auto &[time, image] : all) {
            SCOPED_TRACE(time);
            const bool shown = c.shownFrom - 0.005 <= time && time < c.shownUntil - 1e-9;
            const QRgb pixel = image.pixel(40, 40);
            EXPECT_EQ(qBlue(pixel) > 200 && qRed(pixel) < 60, shown);
        }
    }
}

// Frames are drawn into the decoder's own pictures when nothing else holds them: a 12 fps movie exported at
// 15 fps shows some pictures twice, and a span that starts or ends between the two keeps the other clean.
TEST_F(VideoAnnotationExporterTest, APictureShownTwiceCarriesTheOverlayOnlyInItsSpan)
{
    const QString source = clip("twelve.mp4", 12, 1);
    const struct
    {
        double start, end;
    } cases[] = {{0, 0.05}, {0.3, 0.35}, {0.35, 1}, {0.05, 0.4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        document.setAnnotations({});
        document.configure(clipSize.width(), clipSize.height(), 1);
        add(Tool::filledRect, QRectF(20, 20, 40, 40), c.start, c.end);
        const Result<QString> out = run(source);
        ASSERT_TRUE(out);
        const auto all = frames(*out, 15);
        EXPECT_EQ(all.size(), 15u);
        for (const auto &[time, image] : all) {
            SCOPED_TRACE(time);
            const QRgb pixel = image.pixel(40, 40);
            EXPECT_EQ(qBlue(pixel) > 200 && qRed(pixel) < 60, c.start - 0.005 <= time && time < c.end - 1e-9);
        }
    }
}

TEST_F(VideoAnnotationExporterTest, FramesWithNothingOverThemKeepTheirPicture)
{
    const QString source = clip("plain.mp4", 30, 1);
    document.configure(clipSize.width(), clipSize.height(), 1);
    // Shown on the middle third only: the other frames go to the encoder as decoded.
    add(Tool::filledRect, QRectF(100, 60, 40, 20), 0.34, 0.66);
    const Result<QString> out = run(source);
    ASSERT_TRUE(out);
    auto original = MovieFrameReader::open(source);
    ASSERT_TRUE(original);
    for (const auto &[time, image] : frames(*out, 30)) {
        SCOPED_TRACE(time);
        const QImage expected = (*original)->frame(time + 0.001)->image;
        int mismatches = 0;
        for (int y = 0; y < 56; y += 2)
            for (int x = 0; x < expected.width(); x += 2)
                mismatches += qGray(image.pixel(x, y)) / 128 != qGray(expected.pixel(x, y)) / 128;
        EXPECT_LT(mismatches, 20);
    }
}

TEST_F(VideoAnnotationExporterTest, NoFrameOfAPixelatePatchsSpanShowsAnOriginalPixel)
{
    const QString source = clip("secret.mp4");
    document.configure(clipSize.width(), clipSize.height(), 3);
    const QRectF patch(30, 20, 60, 40);
    // A span that begins and ends between two frames.
    const VideoAnnotation redaction = add(Tool::pixelate, patch, 0.51, 1.49);
    const Result<QString> out = run(source);
    ASSERT_TRUE(out);
    const auto all = frames(*out, 30);
    ASSERT_EQ(all.size(), 90u);
    const QRect inside = patch.toRect().adjusted(2, 2, -2, -2);
    int covered = 0;
    for (const auto &[time, image] : all) {
        SCOPED_TRACE(time);
        int extreme = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                extreme += VideoClips::isExtreme(image.pixel(x, y));
        const bool inSpan = time < redaction.end && time + 1 / 30.0 > redaction.start;
        if (inSpan) {
            ++covered;
            EXPECT_EQ(extreme, 0);
        } else {
            EXPECT_GT(extreme, inside.width() * inside.height() / 2);
        }
    }
    // The frames from 0.5 s (shown while the span begins) up to 1.467 s, the last before its end.
    EXPECT_EQ(covered, 30);
}

// Blurs and pixelate patches are made on the decoded frame's planes or its patches' own parts; the movie
// shows them as the whole frame drawn in colour would, patches apart or overlapping, and the pixels
// between them as decoded.
TEST_F(VideoAnnotationExporterTest, PatchesLookAsDrawnInColourAndLeaveTheRestAsDecoded)
{
    const QString source = clip("patches.mp4", 30, 1);
    const struct
    {
        const char *name;
        QRectF blur;
        QRectF pixelate;
    } cases[] = {{"apart", {9, 7, 51, 41}, {101, 33, 40, 40}},
                 {"overlapping", {9, 7, 71, 61}, {61, 33, 60, 40}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        document.setAnnotations({});
        document.configure(clipSize.width(), clipSize.height(), 1);
        add(Tool::blur, c.blur, 0, 1);
        add(Tool::pixelate, c.pixelate, 0, 1);
        const QList<VideoEffects::Effect> effects = VideoExportPlan::effects(document.annotations(), 0);
        const Result<QString> out = run(source);
        ASSERT_TRUE(out);
        auto original = MovieFrameReader::open(source);
        ASSERT_TRUE(original);
        const QRect patches = (c.blur | c.pixelate).toAlignedRect().adjusted(-2, -2, 2, 2);
        for (const auto &[time, image] : frames(*out, 30)) {
            if (int(std::lround(time * 30)) % 7 != 0)
                continue;
            SCOPED_TRACE(time);
            const QImage decoded = (*original)->frame(time + 0.001)->image;
            QImage expected = decoded;
            VideoEffects::apply(effects, expected, QSizeF(clipSize));
            double inside = 0, outside = 0;
            int insideCount = 0, outsideCount = 0;
            for (int y = 0; y < clipSize.height(); ++y)
                for (int x = 0; x < clipSize.width(); ++x) {
                    const QRgb got = image.pixel(x, y);
                    const QRgb want = patches.contains(x, y) ? expected.pixel(x, y) : decoded.pixel(x, y);
                    const int d = std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                                  std::abs(qBlue(got) - qBlue(want));
                    (patches.contains(x, y) ? inside : outside) += d / 3.0;
                    ++(patches.contains(x, y) ? insideCount : outsideCount);
                }
            EXPECT_LE(inside / insideCount, 4.0);
            EXPECT_LE(outside / outsideCount, 2.0);
        }
    }
}

TEST(VideoExportPlan, RatesNamesAndBlocks)
{
    const struct
    {
        double nominal;
        int rate;
    } rates[] = {{0, 30},     {-5, 30},    {std::nan(""), 30}, {12, 15},
                 {29.97, 30}, {59.94, 60}, {120, 60},          {24, 24}};
    for (const auto &c : rates) {
        SCOPED_TRACE(c.nominal);
        EXPECT_EQ(VideoExportPlan::frameRate(c.nominal), c.rate);
    }
    const struct
    {
        const char *source;
        const char *name;
    } names[] = {{"/m/clip.mp4", "clip annotated.mp4"},
                 {"/m/clip.MOV", "clip annotated.mov"},
                 {"/m/clip.m4v", "clip annotated.mp4"},
                 {"/m/my.screen.mov", "my.screen annotated.mov"}};
    for (const auto &c : names) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(VideoExportPlan::outputFileName(c.source), c.name);
    }
    const struct
    {
        double pixelsPerPoint;
        int block;
    } blocks[] = {{1, 10}, {0.5, 6}, {2, 20}, {0.25, 6}};
    for (const auto &c : blocks) {
        SCOPED_TRACE(c.pixelsPerPoint);
        EXPECT_EQ(VideoEffects::pixelateBlock(c.pixelsPerPoint), c.block);
    }
}

TEST(VideoExportPlan, SpotlightsCutTheRangeIntoIntervalsOfTheSameSet)
{
    const auto spot = [](double start, double end) {
        return VideoAnnotation{Annotation::make(Tool::spotlight, {0, 0}, {10, 10}, 0, StrokeSize::m), start,
                               end};
    };
    const VideoAnnotation first = spot(1, 5);
    const VideoAnnotation second = spot(3, 7);
    const auto intervals = VideoExportPlan::spotlightIntervals({first, second}, 0, 10);
    ASSERT_EQ(intervals.size(), 3);
    const struct
    {
        double start, end;
        QList<VideoAnnotation> shown;
    } expected[] = {{1, 3, {first}}, {3, 5, {first, second}}, {5, 7, {second}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(intervals[i].start, expected[i].start);
        EXPECT_DOUBLE_EQ(intervals[i].end, expected[i].end);
        EXPECT_EQ(intervals[i].spotlights, expected[i].shown);
    }
    // Trimmed to 4 ... 6: the times clamp into the range.
    const auto trimmed = VideoExportPlan::spotlightIntervals({first, second}, 4, 2);
    ASSERT_EQ(trimmed.size(), 2);
    EXPECT_DOUBLE_EQ(trimmed[0].start, 0);
    EXPECT_DOUBLE_EQ(trimmed[0].end, 1);
    EXPECT_EQ(trimmed[0].spotlights.size(), 2);
    EXPECT_DOUBLE_EQ(trimmed[1].end, 2);
}

TEST(VideoExportPlan, OverlaysLeaveOutWhatLiesBeforeTheRangeAndStartWhatOverlapsItAtOnce)
{
    VideoAnnotationDocument document(EditorSettings{}, 1);
    document.configure(200, 100, 10);
    const auto rect = [](double start, double end) {
        return VideoAnnotation{Annotation::make(Tool::rect, {10, 10}, {50, 40}, 0xFF0000, StrokeSize::m),
                               start, end};
    };
    const auto overlays = VideoExportPlan::overlays({rect(0, 1.5), rect(1, 3), rect(2.5, 4)},
                                                    *document.stage(), QSize(400, 200), 2, 5);
    ASSERT_EQ(overlays.size(), 2);
    EXPECT_DOUBLE_EQ(overlays[0].start, 0);
    EXPECT_DOUBLE_EQ(overlays[0].end, 1);
    EXPECT_DOUBLE_EQ(overlays[1].start, 0.5);
    EXPECT_DOUBLE_EQ(overlays[1].end, 2);
    // Drawn at two render pixels per point, 12 points of room on every side of the bounds, clipped to the
    // picture.
    EXPECT_EQ(overlays[0].origin, QPoint(0, 0));
    EXPECT_GE(overlays[0].origin.x() + overlays[0].image.width(), 2 * (50 + 12));
}

TEST(VideoEffects, EachPatchIsMadeFromTheUnaffectedFrameAndLaterOnesLieOnTop)
{
    QImage frame = VideoClips::checkerboard({120, 80});
    const QImage original = frame;
    const VideoEffects::Effect blur{false, QRectF(10, 10, 60, 40), 1, 0, 1};
    const VideoEffects::Effect pixelate{true, QRectF(40, 20, 60, 40), 7, 0, 1};
    VideoEffects::apply({blur, pixelate}, frame, QSizeF(120, 80));

    const QRect blurPixels = VideoEffects::patchRect(blur.rect, 1, frame.size());
    const QRect mosaicPixels = VideoEffects::patchRect(pixelate.rect, 1, frame.size());
    const QImage blurred = VideoEffects::patch(blur, original, blurPixels, 1);
    const QImage mosaic = VideoEffects::patch(pixelate, original, mosaicPixels, 1);
    const struct
    {
        const char *name;
        QPoint point;
        QRgb expected;
    } probes[] = {
        {"blur alone", {15, 15}, blurred.pixel(5, 5)},
        {"overlap: the later mosaic", {50, 30}, mosaic.pixel(10, 10)},
        {"mosaic alone", {90, 50}, mosaic.pixel(50, 30)},
        {"outside both", {5, 70}, original.pixel(5, 70)},
    };
    for (const auto &p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(frame.pixel(p.point) & 0xFFFFFF, p.expected & 0xFFFFFF);
    }
}

// The export draws only over the part of a frame that patches and overlays cover: that part, drawn on its
// own at its offset, must come out as the whole frame drawn at once, and nothing outside it may change.
TEST(VideoEffects, APartDrawnAtItsOffsetMatchesTheWholeFrameDrawnAtOnce)
{
    const QImage original = VideoClips::checkerboard({120, 80});
    const VideoEffects::Effect blur{false, QRectF(7, 9, 31, 23), 1, 0, 1};
    const VideoEffects::Effect pixelate{true, QRectF(95, 61, 40, 30), 7, 0, 1}; // past the corner
    QImage mark(20, 12, QImage::Format_ARGB32_Premultiplied);
    mark.fill(qRgba(0, 0, 128, 128));
    const VideoEffects::Overlay overlay{mark, QPoint(51, 33), 0, 1};
    const QSizeF stage(120, 80);
    QImage whole = original;
    VideoEffects::renderFrame(whole, 0.5, 1.0 / 30, {blur, pixelate}, {overlay}, stage);

    const QRect area =
        VideoEffects::activeArea(0.5, 1.0 / 30, {blur, pixelate}, {overlay}, original.size(), stage);
    EXPECT_EQ(area, QRect(QPoint(7, 9), QPoint(119, 79)));
    for (const QRect &part : {area, QRect(6, 8, 114, 72)}) {
        SCOPED_TRACE(part.x());
        QImage region = original.copy(part);
        VideoEffects::renderRegion(region, part.topLeft(), original.size(), 0.5, 1.0 / 30, {blur, pixelate},
                                   {overlay}, stage);
        EXPECT_EQ(region, whole.copy(part));
    }
    int changedOutside = 0;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            changedOutside += !area.contains(x, y) && whole.pixel(x, y) != original.pixel(x, y);
    EXPECT_EQ(changedOutside, 0);
    EXPECT_TRUE(
        VideoEffects::activeArea(2, 1.0 / 30, {blur, pixelate}, {overlay}, original.size(), stage).isEmpty());
}

// An export lets each overlay's picture go once it is prepared; a frame that has to be drawn in colour (a
// turned movie) gets every picture back as it was, a whole-frame layer and a small one at an odd place.
TEST(PreparedOverlays, LetThePicturesGoAndGiveThemBackExactly)
{
    const QSize frame(64, 48);
    QImage dimming(frame, QImage::Format_ARGB32_Premultiplied);
    dimming.fill(qRgba(0, 0, 0, 140));
    QImage mark(7, 5, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            mark.setPixel(x, y, qRgba(x * 20, y * 30, 9, 200));
    for (int y = 12; y < 30; ++y)
        for (int x = 20; x < 44; ++x)
            dimming.setPixel(x, y, 0);
    const QList<VideoEffects::Overlay> overlays = {{dimming, QPoint(0, 0), 0, 1},
                                                   {mark, QPoint(3, 5), 0.5, 2}};

    PreparedOverlays prepared(overlays, frame);
    ASSERT_EQ(prepared.spans().size(), 2);
    for (const VideoEffects::Overlay &overlay : prepared.spans())
        EXPECT_TRUE(overlay.image.isNull());
    const QList<VideoEffects::Overlay> *unpacked = prepared.withPictures();
    ASSERT_TRUE(unpacked);
    const QList<VideoEffects::Overlay> &back = *unpacked;
    ASSERT_EQ(back.size(), 2);
    for (qsizetype i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].image, overlays[i].image);
        EXPECT_EQ(back[i].image.format(), overlays[i].image.format());
        EXPECT_EQ(back[i].origin, overlays[i].origin);
        EXPECT_DOUBLE_EQ(back[i].start, overlays[i].start);
        EXPECT_DOUBLE_EQ(back[i].end, overlays[i].end);
    }
}

} // namespace
} // namespace quillo
