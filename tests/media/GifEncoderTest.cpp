// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifEncoder.h"
#include "TestPattern.h"
#include "media/GifTiming.h"
#include "media/MediaProbe.h"
#include "media/MovieFixture.h"
#include "media/MovieFrameReader.h"
#include "media/SyntheticMedia.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace quillo {
namespace {

using test::MovieFixture;
using test::SyntheticMedia;

struct ReadGif
{
    int count = 0;
    int loopCount = 0;
    QSize size;
    std::vector<int> delaysMs;
    std::vector<QImage> frames;
};

// Each frame's own colour table, as the file holds it.
std::vector<std::vector<GifColorType>> colourTables(const QString &path)
{
    std::vector<std::vector<GifColorType>> tables;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "unreadable GIF";
        if (gif)
            DGifCloseFile(gif, &error);
        return tables;
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const ColorMapObject *map = gif->SavedImages[i].ImageDesc.ColorMap;
        tables.emplace_back(map ? map->Colors : nullptr, map ? map->Colors + map->ColorCount : nullptr);
    }
    DGifCloseFile(gif, &error);
    return tables;
}

bool sameColours(const std::vector<GifColorType> &a, const std::vector<GifColorType> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const GifColorType &x, const GifColorType &y) {
                          return x.Red == y.Red && x.Green == y.Green && x.Blue == y.Blue;
                      });
}

ReadGif readGif(const QString &path)
{
    ReadGif gif;
    QImageReader reader(path, "gif");
    gif.count = reader.imageCount();
    gif.loopCount = reader.loopCount();
    gif.size = reader.size();
    while (reader.canRead()) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        gif.frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
        gif.delaysMs.push_back(reader.nextImageDelay());
    }
    return gif;
}

QRgb gradientAt(int x, int y, QSize size)
{
    return qRgb(x * 255 / (size.width() + 60), 120, y * 255 / size.height());
}

// RGB PSNR of two RGB32 pictures of one size.
double psnr(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

class GifEncoderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QSize size(320, 180);
        auto grey = [size](int i) { return MovieFixture::greyFrame(size, i); };
        ASSERT_TRUE(MovieFixture::write(path("one.mp4"), size, 30, 30, grey));
        ASSERT_TRUE(MovieFixture::write(path("longer.mp4"), size, 30, 75, grey));
        ASSERT_TRUE(MovieFixture::write(path("bars.mp4"), QSize(640, 360), 30, 30, [](int i) {
            return SyntheticMedia::colourBars(QSize(640, 360), i, true);
        }));
        // More colours than a palette holds, scrolling sideways: every frame changes, its colours stay.
        ASSERT_TRUE(MovieFixture::write(path("gradient.mp4"), size, 30, 30, [size](int i) {
            QImage frame(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    frame.setPixel(x, y, gradientAt(x + 2 * i, y, size));
            return frame;
        }));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static QString path(const QString &name) { return s_dir->filePath(name); }
    static QString outFolder()
    {
        QDir(s_dir->path()).mkpath("out");
        return path("out");
    }
    static QTemporaryDir *s_dir;
};

QTemporaryDir *GifEncoderTest::s_dir = nullptr;

std::vector<int> repeated(std::vector<int> pattern, int count)
{
    std::vector<int> all;
    for (int i = 0; i < count; ++i)
        all.push_back(pattern[i % pattern.size()]);
    return all;
}

TEST(GifTimingTest, DelaysCarryTheRemainderSoTheTotalKeepsTheMoviesPace)
{
    struct Case
    {
        int fps;
        std::vector<int> delays;
    };
    for (const Case &c :
         std::vector<Case>{{15, {7, 6, 7, 7, 6, 7}},
                           {30, {3, 4, 3, 3, 4, 3}},
                           {10, {10, 10, 10}},
                           {1, {100, 100}},
                           {0, {100, 100}},
                           {-3, {100}},
                           {7, {14, 15, 14, 14, 14, 15, 14}},
                           {50, {2, 2, 2}},
                           // Above 50 the GIF samples at 50 a second, so it plays at the movie's speed.
                           {60, {2, 2, 2, 2}}}) {
        SCOPED_TRACE(c.fps);
        GifTiming timing(c.fps);
        std::vector<int> delays;
        for (std::size_t i = 0; i < c.delays.size(); ++i)
            delays.push_back(timing.nextDelay());
        EXPECT_EQ(delays, c.delays);
    }
    GifTiming fifteen(15);
    const std::vector<double> times = fifteen.sampleTimes(0, 1.0);
    ASSERT_EQ(times.size(), 15u);
    EXPECT_DOUBLE_EQ(times.front(), 1.0 / 30);
    EXPECT_DOUBLE_EQ(times.back(), 29.0 / 30);
    EXPECT_EQ(fifteen.sampleTimes(0, 2.5).size(), 37u);
    EXPECT_TRUE(fifteen.sampleTimes(0, 0.03).empty());
    EXPECT_EQ(GifTiming(60).sampleTimes(0, 1.0).size(), 50u);
}

TEST_F(GifEncoderTest, WritesTheFramesDelaysAndLoopAQtReaderSees)
{
    struct Case
    {
        const char *name;
        QString movie;
        int fps;
        std::optional<std::pair<double, double>> range;
        int count;
        std::vector<int> delayPattern; // hundredths
        double firstSample;            // movie time of the first frame's sample
    };
    const std::vector<Case> cases{
        {"one second at 15 a second", "one.mp4", 15, {}, 15, {7, 6, 7}, 1.0 / 30},
        {"two and a half seconds", "longer.mp4", 15, {}, 37, {7, 6, 7}, 1.0 / 30},
        {"no rate at all is one a second", "longer.mp4", 0, {}, 2, {100}, 0.5},
        {"60 a second is sampled at 50", "one.mp4", 60, {}, 50, {2}, 0.01},
        {"a range starts half a step after its start", "longer.mp4", 10, std::pair{1.0, 0.5}, 5, {10}, 1.05},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto gifPath = GifEncoder::encode({path(c.movie), c.fps, 960, c.range, outFolder()});
        ASSERT_TRUE(gifPath) << gifPath.error().detail.toStdString();
        const ReadGif gif = readGif(*gifPath);
        EXPECT_EQ(gif.count, c.count);
        ASSERT_EQ(int(gif.frames.size()), c.count);
        EXPECT_EQ(gif.loopCount, -1); // Qt's word for "forever"
        std::vector<int> expected = repeated(c.delayPattern, c.count);
        for (int &delay : expected)
            delay *= 10;
        EXPECT_EQ(gif.delaysMs, expected);
        const int firstIndex = int(std::floor(c.firstSample * 30 + 1e-6));
        EXPECT_EQ(MovieFixture::indexOf(gif.frames.front()), firstIndex % 30);
        QFile::remove(*gifPath);
    }
}

TEST_F(GifEncoderTest, OnlyChangedRectanglesAreWrittenAndTheComposedFramesMatchTheMovie)
{
    QDir(s_dir->path()).mkpath("bars");
    const auto gifPath = GifEncoder::encode({path("bars.mp4"), 30, 960, {}, path("bars")});
    ASSERT_TRUE(gifPath);
    const ReadGif gif = readGif(*gifPath);
    ASSERT_EQ(gif.frames.size(), 30u);
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage &frame = gif.frames[i];
        // The white block moves 8 pixels a frame; the bars under it stay.
        EXPECT_GT(qGray(frame.pixel(int(i) * 8 + 8, 10)), 225);
        EXPECT_LE(SyntheticMedia::maxBarError(frame), 12);
    }
    // 30 full frames of bars would be far larger than one frame plus 29 small blocks.
    EXPECT_LT(QFileInfo(*gifPath).size(), 60'000);
}

// A still picture of more colours than a palette holds: once the movie's coding has settled (its second
// frame still touches up a few pixels), every frame draws nothing and costs a few bytes rather than a copy
// of the palette.
TEST_F(GifEncoderTest, FramesThatDrawNothingCarryNoPalette)
{
    const QSize size(320, 180);
    QImage still(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            still.setPixel(x, y, gradientAt(x, y, size));
    ASSERT_TRUE(MovieFixture::write(path("still.mp4"), size, 30, 30, [&](int) { return still; }));
    QDir(s_dir->path()).mkpath("still");
    const auto gifPath = GifEncoder::encode({path("still.mp4"), 30, 960, {}, path("still")});
    ASSERT_TRUE(gifPath);
    const auto tables = colourTables(*gifPath);
    ASSERT_EQ(tables.size(), 30u);
    EXPECT_GT(tables.front().size(), 128u);
    for (std::size_t i = 2; i < tables.size(); ++i)
        EXPECT_LE(tables[i].size(), 2u) << "frame " << i;
    const ReadGif gif = readGif(*gifPath);
    ASSERT_EQ(gif.frames.size(), 30u);
    EXPECT_EQ(gif.frames.back(), gif.frames[1]);
}

// Frames that keep the colours of the frame a palette was made for share it; a frame with colours of its own
// gets a new one. However the pool's threads run, the same movie gives the same file.
TEST_F(GifEncoderTest, FramesKeepingTheirColoursShareAPaletteAndTheFileIsTheSameEveryTime)
{
    QDir(s_dir->path()).mkpath("palettes");
    const QString folder = path("palettes");
    // The colours stay while the picture moves: most frames take the palette of one before (12 of 30 make
    // their own, as the movie's coding noise moves a few colours across the colour set's bins).
    const auto bars = GifEncoder::encode({path("gradient.mp4"), 30, 960, {}, folder});
    const auto barsAgain = GifEncoder::encode({path("gradient.mp4"), 30, 960, {}, folder});
    ASSERT_TRUE(bars && barsAgain);
    QFile a(*bars), b(*barsAgain);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
    const auto barTables = colourTables(*bars);
    ASSERT_EQ(barTables.size(), 30u);
    int made = 1;
    for (std::size_t i = 1; i < barTables.size(); ++i)
        made += sameColours(barTables[i], barTables[i - 1]) ? 0 : 1;
    EXPECT_LT(made, 15);
    // Shared palettes still show each frame as the movie does.
    const ReadGif shown = readGif(*bars);
    ASSERT_EQ(shown.frames.size(), 30u);
    const QSize size = shown.frames.front().size();
    for (int i = 0; i < 30; i += 7)
        for (const QPoint at : {QPoint(300, 170), QPoint(40, 20), QPoint(160, 90)}) {
            const QRgb got = shown.frames[std::size_t(i)].pixel(at);
            const QRgb want = gradientAt(at.x() + 2 * i, at.y(), size);
            EXPECT_NEAR(qRed(got), qRed(want), 12) << "frame " << i;
            EXPECT_NEAR(qBlue(got), qBlue(want), 12) << "frame " << i;
        }
    // Every frame a grey of its own, 7 levels from the one before: no frame may take the one before's
    // palette, which holds that grey alone.
    const auto greys = GifEncoder::encode({path("one.mp4"), 30, 960, {}, folder});
    ASSERT_TRUE(greys);
    const auto greyTables = colourTables(*greys);
    ASSERT_EQ(greyTables.size(), 30u);
    for (std::size_t i = 1; i < greyTables.size(); ++i)
        EXPECT_FALSE(sameColours(greyTables[i], greyTables[i - 1])) << "frame " << i;
}

// Raw pictures ffmpeg wrote (rgb24 or bgra), one after another.
std::vector<QImage> rawFrames(const QString &path, QSize size, QImage::Format format)
{
    QFile file(path);
    std::vector<QImage> frames;
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    const qint64 bytes = QImage(size, format).sizeInBytes();
    for (QByteArray data = file.read(bytes); data.size() == bytes; data = file.read(bytes)) {
        QImage frame(size, format);
        std::memcpy(frame.bits(), data.constData(), std::size_t(bytes));
        frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

// The frames a 15 a second GIF of a 30 a second movie samples (the middle of each 15th of a second: every
// odd frame), as ffmpeg decodes and scales them to size: the movie's frames, read apart from our reader.
std::vector<QImage> sampledByFfmpeg(const QString &movie, QSize size, const QString &raw)
{
    if (!test::MediaProbe::ffmpeg(
            {"-i", movie, "-vf",
             QStringLiteral("select='eq(mod(n\\,2)\\,1)',scale=%1:%2").arg(size.width()).arg(size.height()),
             "-vsync", "0", "-f", "rawvideo", "-pix_fmt", "rgb24", raw}))
        return {};
    return rawFrames(raw, size, QImage::Format_RGB888);
}

// Gradients that banded and shimmered as each frame took a palette of its own, against the frames the GIF
// sampled from the movie: the mean over every frame of the GIF as a reader composes it.
TEST_F(GifEncoderTest, AGradientWithNoiseKeepsCloseToTheMovie)
{
    const QSize size(480, 270);
    ASSERT_TRUE(MovieFixture::write(path("pattern.mp4"), size, 30, 60,
                                    [size](int i) { return TestPattern::gradientAndNoise(size, i); }));
    QDir(s_dir->path()).mkpath("pattern");
    const auto gifPath = GifEncoder::encode({path("pattern.mp4"), 15, 960, {}, path("pattern")});
    ASSERT_TRUE(gifPath);
    const ReadGif gif = readGif(*gifPath);
    const std::vector<QImage> frames = sampledByFfmpeg(path("pattern.mp4"), size, path("pattern.rgb"));
    ASSERT_EQ(frames.size(), 30u);
    ASSERT_EQ(gif.frames.size(), frames.size());
    double total = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
        total += psnr(gif.frames[i], frames[i]);
    std::fprintf(stderr, "gradient %.2f\n", total / frames.size());
    // A palette of its own for each frame, made mostly for the noise, gave 34.5 dB here; 36.0 now.
    EXPECT_GT(total / double(frames.size()), 35.3);
}

// ffmpeg's test card (saturated bars, a ramp, moving text and shapes) as a recording shows it, held against
// the movie's frames as ffmpeg decodes and scales them. Chroma interpolated across the bars' sharp edges
// and a box scale that rounded down left the GIF at 29.6-29.8 dB; the floors are what the usual palette
// filters (palettegen stats_mode=diff, paletteuse sierra2_4a, diff_mode=rectangle) reach on those frames.
TEST_F(GifEncoderTest, ATestCardKeepsCloseToTheMoviesFrames)
{
    const QSize size(640, 360);
    const QString card = path("card.bgra");
    ASSERT_TRUE(test::MediaProbe::ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=640x360:r=30", "-frames:v", "16",
                                          "-f", "rawvideo", "-pix_fmt", "bgra", card}));
    const std::vector<QImage> source = rawFrames(card, size, QImage::Format_RGB32);
    ASSERT_EQ(source.size(), 16u);
    ASSERT_TRUE(
        MovieFixture::write(path("card.mp4"), size, 30, 16, [&](int i) { return source[std::size_t(i)]; }));
    QDir(s_dir->path()).mkpath("card");
    struct Case
    {
        int width;
        double floor; // dB
    };
    for (const Case &c : std::vector<Case>{{640, 43.5}, {480, 39.2}}) {
        SCOPED_TRACE(c.width);
        const auto gifPath = GifEncoder::encode({path("card.mp4"), 15, c.width, {}, path("card")});
        ASSERT_TRUE(gifPath);
        const ReadGif gif = readGif(*gifPath);
        QFile::remove(*gifPath);
        const QSize scaled(c.width, c.width * 9 / 16);
        const std::vector<QImage> frames = sampledByFfmpeg(path("card.mp4"), scaled, path("card.rgb"));
        ASSERT_EQ(frames.size(), 8u);
        ASSERT_EQ(gif.frames.size(), frames.size());
        double total = 0;
        for (std::size_t i = 0; i < frames.size(); ++i)
            total += psnr(gif.frames[i], frames[i]);
        EXPECT_GE(total / double(frames.size()), c.floor);
    }
}

TEST_F(GifEncoderTest, CapsTheWidthAndKeepsTheProportion)
{
    struct Case
    {
        int maxWidth;
        QSize size;
    };
    for (const Case &c : std::vector<Case>{{320, {320, 180}}, {319, {319, 179}}, {100, {100, 56}}}) {
        const auto gifPath = GifEncoder::encode({path("one.mp4"), 5, c.maxWidth, {}, outFolder()});
        ASSERT_TRUE(gifPath);
        EXPECT_EQ(readGif(*gifPath).size, c.size);
        QFile::remove(*gifPath);
    }
}

TEST_F(GifEncoderTest, NamesAfterTheMovieAndNeverOverwrites)
{
    const auto first = GifEncoder::encode({path("one.mp4"), 5, 960, {}, outFolder()});
    const auto second = GifEncoder::encode({path("one.mp4"), 5, 960, {}, outFolder()});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(*first).fileName(), "one.gif");
    EXPECT_EQ(QFileInfo(*second).fileName(), "one 2.gif");
    QFile::remove(*first);
    QFile::remove(*second);
}

// A saved GIF is readable as a saved movie is: 0666 less the umask, not its private temporary's 0600.
TEST_F(GifEncoderTest, TheGifGetsTheModeANewFileGets)
{
    for (const mode_t mask : {mode_t(022), mode_t(027)}) {
        SCOPED_TRACE(mask);
        const mode_t before = ::umask(mask);
        const auto gif = GifEncoder::encode({path("one.mp4"), 5, 960, {}, outFolder()});
        ::umask(before);
        ASSERT_TRUE(gif);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(*gif).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        QFile::remove(*gif);
    }
}

TEST_F(GifEncoderTest, NothingToSampleOrNoMovieLeavesNoFileBehind)
{
    const QString folder = outFolder();
    EXPECT_FALSE(GifEncoder::encode({path("one.mp4"), 15, 960, std::pair{0.0, 0.03}, folder}));
    EXPECT_FALSE(GifEncoder::encode({path("missing.mp4"), 15, 960, {}, folder}));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Frames are written by the pool; a write that fails (here a full disk) ends the encoding with its reason,
// every frame after it is dropped, and no part of the GIF is left behind.
TEST_F(GifEncoderTest, AFullDiskEndsTheGifWithItsReasonAndLeavesNothing)
{
    QDir(s_dir->path()).mkpath("full");
    const QString folder = path("full");
    Result<QString> gifPath = QString();
    {
        const test::FileSizeLimit limit(8 * 1024);
        gifPath = GifEncoder::encode({path("gradient.mp4"), 30, 960, {}, folder});
    }
    ASSERT_FALSE(gifPath);
    EXPECT_EQ(gifPath.error().kind, Error::Kind::diskFull) << gifPath.error().detail.toStdString();
    EXPECT_EQ(gifPath.error().userText, "The disk is full.");
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace quillo
