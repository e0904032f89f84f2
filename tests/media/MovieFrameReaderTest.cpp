// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieFrameReader.h"
#include "media/HostileMovies.h"
#include "media/MediaProbe.h"
#include "media/MovieAudioReader.h"
#include "media/MovieFixture.h"
#include "media/SyntheticMedia.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

#include <malloc.h>

namespace quillo {
namespace {

using test::MovieFixture;
using Match = MovieFrameReader::Match;

class MovieFrameReaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // 3 s at 10 frames a second, each frame its own grey.
        ASSERT_TRUE(MovieFixture::write(moviePath(), QSize(320, 180), 10, 30,
                                        [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); }));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static QString moviePath() { return s_dir->filePath("greys.mp4"); }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *MovieFrameReaderTest::s_dir = nullptr;

TEST_F(MovieFrameReaderTest, AnswersTheFrameShownAtEachTimeInAnyOrder)
{
    auto reader = MovieFrameReader::open(moviePath());
    ASSERT_TRUE(reader);
    EXPECT_NEAR((*reader)->duration(), 3.0, 0.01);
    struct Case
    {
        double time;
        int index;
    };
    // Forward steps, a frame's exact start, back to the beginning, far ahead, and past the end.
    for (const Case &c : std::vector<Case>{{0.0, 0},
                                           {0.05, 0},
                                           {0.1, 1},
                                           {0.19, 1},
                                           {1.25, 12},
                                           {1.3, 13},
                                           {0.05, 0},
                                           {2.95, 29},
                                           {2.0, 20},
                                           {0.5, 5},
                                           {5.0, 29}}) {
        SCOPED_TRACE(c.time);
        const auto frame = (*reader)->frame(c.time, Match::exact);
        ASSERT_TRUE(frame);
        EXPECT_EQ(MovieFixture::indexOf(frame->image), c.index);
        EXPECT_NEAR(frame->time, c.index / 10.0, 0.001);
    }
}

// Bytes the C library has handed out and not had back, over every thread's arena and its own mappings.
std::size_t bytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// An editor's paused player lets its decoder's pictures go while an export decodes the movie on its own: a
// 4K decoder holds over 100 MB. What is read afterwards is decoded afresh and exact, wherever it lies.
TEST_F(MovieFrameReaderTest, PicturesLetGoAreGoneAndLaterReadsStayExact)
{
    QTemporaryDir dir;
    const QSize size(1280, 720);
    const QString path = dir.filePath("greys-720p.mp4");
    ASSERT_TRUE(
        MovieFixture::write(path, size, 10, 30, [&](int i) { return MovieFixture::greyFrame(size, i); }));
    // Right after the last read, the frame before it, the first frame, past a keyframe, the last frame.
    for (const double after : {1.35, 1.25, 0.0, 2.05, 2.95}) {
        SCOPED_TRACE(after);
        auto reader = MovieFrameReader::open(path);
        ASSERT_TRUE(reader);
        const std::size_t opened = bytesInUse();
        for (double t = 0.5; t < 1.3; t += 0.1)
            ASSERT_TRUE((*reader)->frame(t));
        const std::size_t picture = std::size_t(size.width()) * size.height() * 3 / 2;
        ASSERT_GT(bytesInUse(), opened + 3 * picture);
        ASSERT_TRUE((*reader)->releasePictures());
        // Back to what the opened reader held, give or take one picture (the colour conversion's state).
        EXPECT_LE(bytesInUse(), opened + picture);
        auto frame = (*reader)->frame(after);
        ASSERT_TRUE(frame);
        EXPECT_EQ(MovieFixture::indexOf(frame->image), int(std::floor(after * 10 + 1e-6)));
        auto next = (*reader)->frame(after + 0.1 < 3.0 ? after + 0.1 : after);
        ASSERT_TRUE(next);
        EXPECT_EQ(MovieFixture::indexOf(next->image),
                  std::min(29, int(std::floor((after + 0.1) * 10 + 1e-6))));
    }
}

TEST_F(MovieFrameReaderTest, AtOrBeforeMayAnswerAnEarlierFrameButNeverALaterOne)
{
    auto reader = MovieFrameReader::open(moviePath());
    ASSERT_TRUE(reader);
    for (double time : {2.55, 0.35, 1.75, 1.8, 2.9}) {
        SCOPED_TRACE(time);
        const auto frame = (*reader)->frame(time, Match::atOrBefore);
        ASSERT_TRUE(frame);
        EXPECT_LE(frame->time, time + 1e-6);
        EXPECT_GT(frame->time, time - 1.0 - 1e-6); // a keyframe comes at least every second
        EXPECT_EQ(MovieFixture::indexOf(frame->image), int(std::lround(frame->time * 10)));
    }
}

TEST_F(MovieFrameReaderTest, CapsTheWidthAndKeepsTheProportion)
{
    struct Case
    {
        int maxWidth;
        QSize size;
    };
    for (const Case &c :
         std::vector<Case>{{0, {320, 180}}, {320, {320, 180}}, {319, {319, 179}}, {160, {160, 90}}}) {
        auto reader = MovieFrameReader::open(moviePath());
        ASSERT_TRUE(reader);
        (*reader)->setMaximumWidth(c.maxWidth);
        EXPECT_EQ((*reader)->frameSize(), c.size);
        const auto frame = (*reader)->frame(1.0);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->image.size(), c.size);
    }
}

TEST_F(MovieFrameReaderTest, AppliesTheTracksRotation)
{
    // A red block in the top-left corner; the same movie tagged to be shown turned a quarter clockwise.
    const QString source = s_dir->filePath("corner.mp4");
    ASSERT_TRUE(MovieFixture::write(source, QSize(320, 180), 10, 5, [](int) {
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter(&image).fillRect(0, 0, 40, 40, Qt::red);
        return image;
    }));
    const QString turned = s_dir->filePath("turned.mp4");
    ASSERT_TRUE(
        test::MediaProbe::ffmpeg({"-i", source, "-c", "copy", "-metadata:s:v:0", "rotate=270", turned}));
    auto reader = MovieFrameReader::open(turned);
    ASSERT_TRUE(reader);
    ASSERT_EQ((*reader)->rotation(), 90);
    EXPECT_EQ((*reader)->frameSize(), QSize(180, 320));
    const auto frame = (*reader)->frame(0.2);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->image.size(), QSize(180, 320));
    // Turned clockwise, the top-left corner goes to the top right.
    EXPECT_GT(qRed(frame->image.pixel(160, 20)), 200);
    EXPECT_LT(qRed(frame->image.pixel(20, 20)), 50);
}

// A track's matrix may turn by any angle (found by fuzzing: 45 degrees); frames are only turned by quarters,
// so such a movie is shown at the nearest quarter turn, its frames of the size announced.
TEST_F(MovieFrameReaderTest, AnAngleOffTheQuarterTurnsIsTheNearestQuarter)
{
    const QString source = s_dir->filePath("plain.mp4");
    ASSERT_TRUE(MovieFixture::write(source, QSize(320, 180), 10, 5, [](int) {
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        return image;
    }));
    const QString turned = s_dir->filePath("turned-80.mp4");
    ASSERT_TRUE(
        test::MediaProbe::ffmpeg({"-i", source, "-c", "copy", "-metadata:s:v:0", "rotate=270", turned}));
    QFile file(turned);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The track header (version 0): the matrix's a, b, c, d (16.16) follow 40 bytes after the box's type.
    const qsizetype matrix = bytes.indexOf("tkhd") + 4 + 40;
    ASSERT_GT(matrix, 44);
    const auto at = [&bytes, matrix](int i) {
        return qFromBigEndian<qint32>(bytes.constData() + matrix + 4 * i);
    };
    const double angle = std::atan2(at(1), at(0)) + 10 * M_PI / 180;
    const qint32 entries[] = {qint32(std::cos(angle) * 65536), qint32(std::sin(angle) * 65536),
                              qint32(-std::sin(angle) * 65536), qint32(std::cos(angle) * 65536)};
    const qsizetype positions[] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i)
        qToBigEndian<qint32>(entries[i], bytes.data() + matrix + 4 * positions[i]);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    auto reader = MovieFrameReader::open(turned);
    ASSERT_TRUE(reader);
    EXPECT_EQ((*reader)->rotation(), 90);
    EXPECT_EQ((*reader)->frameSize(), QSize(180, 320));
    const auto frame = (*reader)->frame(0.2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->image.size(), (*reader)->frameSize());
}

// Colour bars encoded by ffmpeg with each matrix and range a movie may carry; a frame read with the wrong
// matrix is off by 10-40 levels on the saturated bars.
TEST_F(MovieFrameReaderTest, ReadsColoursByTheMatrixAndRangeTheMovieIsTaggedWith)
{
    const QString bars = s_dir->filePath("bars.png");
    ASSERT_TRUE(test::SyntheticMedia::colourBars(QSize(320, 180)).save(bars));
    struct Case
    {
        const char *name;
        const char *matrix;
        const char *range;
        const char *format;
    };
    for (const Case &c : std::vector<Case>{{"bt601-tv", "bt601", "tv", "yuv420p"},
                                           {"bt709-tv", "bt709", "tv", "yuv420p"},
                                           {"bt601-pc", "bt601", "pc", "yuvj420p"},
                                           {"bt709-pc", "bt709", "pc", "yuv420p"},
                                           {"bt709-444", "bt709", "tv", "yuv444p"}}) {
        SCOPED_TRACE(c.name);
        const QString movie = s_dir->filePath(QStringLiteral("%1.mp4").arg(c.name));
        const QString filter = QStringLiteral("scale=out_color_matrix=%1:out_range=%2,format=%3")
                                   .arg(c.matrix, c.range, c.format);
        const QString space = QString::fromLatin1(c.matrix) == "bt601" ? "smpte170m" : "bt709";
        ASSERT_TRUE(test::MediaProbe::ffmpeg({"-loop", "1", "-i", bars, "-t", "0.5", "-r", "10", "-vf",
                                              filter, "-c:v", "libx264", "-qp", "0", "-colorspace", space,
                                              "-color_range", c.range, movie}));
        // RGBA byte order is the quantizer's fast path: a swapped red and blue is off by 219 levels.
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888})
            for (int width : {0, 160}) {
                SCOPED_TRACE(width);
                SCOPED_TRACE(int(format));
                auto reader = MovieFrameReader::open(movie);
                ASSERT_TRUE(reader);
                (*reader)->setMaximumWidth(width);
                (*reader)->setImageFormat(format);
                const auto frame = (*reader)->frame(0.2);
                ASSERT_TRUE(frame);
                EXPECT_EQ(frame->image.format(), format);
                EXPECT_LE(test::SyntheticMedia::maxBarError(frame->image), 6);
            }
    }
}

TEST_F(MovieFrameReaderTest, RefusesWhatIsNotAMovie)
{
    const QString path = s_dir->filePath("text.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a movie");
    file.close();
    EXPECT_FALSE(MovieFrameReader::open(path));
    EXPECT_FALSE(MovieFrameReader::open(s_dir->filePath("missing.mp4")));
}

// Every reader holds a movie's picture to the decode limit: the sound reader too probes the picture track.
// A header whose samples lie past the file's end gives no picture (a thumbnail of it is none, at once).
TEST_F(MovieFrameReaderTest, MoviesThatLieAreRefusedByEveryReader)
{
    QTemporaryDir dir;
    const QString huge = test::HostileMovies::declaringPicture(dir.filePath("huge.mov"), 16000, 16000);
    ASSERT_FALSE(huge.isEmpty());
    const auto saysTooLarge = [](const auto &opened) {
        return !opened && opened.error().userText.contains("too large");
    };
    EXPECT_TRUE(saysTooLarge(MovieFrameReader::open(huge)));
    EXPECT_TRUE(saysTooLarge(MovieAudioReader::open(huge)));
    EXPECT_TRUE(
        MovieAudioReader::open(test::HostileMovies::declaringPicture(dir.filePath("small.mov"), 16, 16)));

    const QString lying = test::HostileMovies::samplesPastTheEnd(dir.filePath("lies.mp4"));
    ASSERT_FALSE(lying.isEmpty());
    auto reader = MovieFrameReader::open(lying);
    ASSERT_TRUE(reader);
    for (const double seconds : {0.0, 0.5, 3.0})
        EXPECT_FALSE((*reader)->frame(seconds)) << seconds;
}

// A list named like a movie must not make the reader open the files (or addresses) it names.
TEST_F(MovieFrameReaderTest, RefusesListsThatNameOtherFiles)
{
    const struct
    {
        const char *name;
        const char *text;
    } lists[] = {
        {"concat.mp4", "ffconcat version 1.0\nfile greys.mp4\n"},
        {"playlist.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\ngreys.mp4\n#EXT-X-ENDLIST\n"},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.name);
        QFile file(s_dir->filePath(QString::fromLatin1(list.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(list.text);
        file.close();
        EXPECT_FALSE(MovieFrameReader::open(file.fileName()));
    }
}

} // namespace
} // namespace quillo
