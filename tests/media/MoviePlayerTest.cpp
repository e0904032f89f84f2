// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MoviePlayer.h"
#include "media/MediaProbe.h"
#include "media/MovieFixture.h"
#include "support/WaitUntil.h"

#include <QFile>

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace quillo {
namespace {

using test::MovieFixture;
using test::waitUntil;

// 3 s, a keyframe each second; the fixture's greys tell 30 frames apart.
constexpr int rate = 10;
constexpr int frames = 30;

class MoviePlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(MovieFixture::write(moviePath(), QSize(320, 180), rate, frames,
                                        [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); }));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static QString moviePath() { return s_dir->filePath("greys.mp4"); }
    static int expectedIndex(double seconds)
    {
        return std::min(frames - 1, int(std::floor(seconds * rate + 1e-6)));
    }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *MoviePlayerTest::s_dir = nullptr;

TEST_F(MoviePlayerTest, EverySeekShowsTheExactFrameOfItsTime)
{
    MoviePlayer player;
    ASSERT_TRUE(player.open(moviePath()));
    EXPECT_NEAR(player.duration(), 3.0, 0.01);
    EXPECT_EQ(player.frameSize(), QSize(320, 180));
    ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0 && !player.currentFrame().isNull(); }));
    EXPECT_EQ(MovieFixture::indexOf(player.currentFrame()), 0);

    QRandomGenerator random(49);
    for (int i = 0; i < 100; ++i) {
        const double t = random.bounded(3.0);
        SCOPED_TRACE(t);
        player.seek(t);
        EXPECT_DOUBLE_EQ(player.position(), t);
        ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
        EXPECT_EQ(MovieFixture::indexOf(player.currentFrame()), expectedIndex(t));
        EXPECT_TRUE(player.holdsFrameFor(t));
        if (t + 0.2 < player.duration()) {
            EXPECT_FALSE(player.holdsFrameFor(t + 0.2));
        }
    }
}

TEST_F(MoviePlayerTest, WhileScrubbingOnlyTheNewestSeekIsShown)
{
    MoviePlayer player;
    ASSERT_TRUE(player.open(moviePath()));
    ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
    QSignalSpy finished(&player, &MoviePlayer::seekFinished);
    // No events between the seeks, as when the scrubber moves faster than frames decode.
    for (int i = 0; i < 30; ++i)
        player.seek(2.9 - i * 0.09);
    const double newest = 2.9 - 29 * 0.09;
    ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
    ASSERT_GE(finished.count(), 1);
    for (const QList<QVariant> &arguments : finished)
        EXPECT_DOUBLE_EQ(arguments.at(0).toDouble(), newest);
    EXPECT_EQ(MovieFixture::indexOf(player.currentFrame()), expectedIndex(newest));
}

TEST_F(MoviePlayerTest, FramesAreScaledForTheViewAndTheFullFrameIsKept)
{
    MoviePlayer player;
    ASSERT_TRUE(player.open(moviePath()));
    player.setViewSize(QSize(160, 160));
    ASSERT_TRUE(waitUntil([&] { return player.viewFrame().size() == QSize(160, 90); }));
    EXPECT_EQ(player.currentFrame().size(), QSize(320, 180));
    EXPECT_EQ(MovieFixture::indexOf(player.viewFrame()), MovieFixture::indexOf(player.currentFrame()));
}

TEST_F(MoviePlayerTest, PlaysForwardInOrderAndStopsAtTheEnd)
{
    MoviePlayer player;
    ASSERT_TRUE(player.open(moviePath()));
    player.seek(2.0);
    ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
    std::vector<int> shown;
    QObject::connect(&player, &MoviePlayer::frameChanged, &player,
                     [&] { shown.push_back(MovieFixture::indexOf(player.currentFrame())); });
    QSignalSpy playing(&player, &MoviePlayer::playingChanged);
    QSignalSpy finished(&player, &MoviePlayer::finished);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_DOUBLE_EQ(player.position(), player.duration());
    ASSERT_EQ(playing.count(), 2);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), frames - 1);
}

TEST_F(MoviePlayerTest, PauseHoldsThePlayhead)
{
    MoviePlayer player;
    ASSERT_TRUE(player.open(moviePath()));
    player.play();
    ASSERT_TRUE(waitUntil([&] { return player.position() > 0.3; }));
    player.pause();
    const double held = player.position();
    ASSERT_TRUE(waitUntil([&] { return player.currentFrameTime() >= 0.2; }));
    EXPECT_DOUBLE_EQ(player.position(), held);
    EXPECT_FALSE(player.isPlaying());
}

// A copy of the greys movie whose H.264 sample entry declares another picture size (what the demuxer reads
// before anything is decoded).
QString withDeclaredSize(const QString &movie, const QString &path, int width, int height)
{
    QFile in(movie);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    const qsizetype entry = bytes.indexOf("avc1");
    if (entry < 0)
        return {};
    // Sample entry: type, 6 reserved, data reference index, 16 bytes of pre-defined and reserved, then the
    // width and height, 16 bits each, big-endian.
    for (auto [offset, value] : {std::pair{28, width}, std::pair{30, height}}) {
        bytes[entry + offset] = char(value >> 8);
        bytes[entry + offset + 1] = char(value & 0xff);
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

QString written(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

TEST_F(MoviePlayerTest, FilesThatCannotPlayAreRefusedSayingWhy)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QString path;
        QString said;
    };
    for (const Case &c : {
             Case{"text named .mp4", written(dir.filePath("notes.mp4"), "not a movie"), "could not be read"},
             Case{"empty file", written(dir.filePath("empty.mp4"), {}), "could not be read"},
             Case{"declares 16000x16000",
                  withDeclaredSize(moviePath(), dir.filePath("huge.mp4"), 16000, 16000), "too large"},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.isEmpty());
        MoviePlayer player;
        // Both ways of opening answer alike.
        QFuture<Result<void>> opening = player.openInBackground(c.path);
        ASSERT_TRUE(waitUntil([&] { return opening.isFinished(); }));
        const Result<void> opened = opening.result();
        ASSERT_FALSE(opened);
        EXPECT_TRUE(opened.error().userText.contains(c.said)) << opened.error().userText.toStdString();
        EXPECT_FALSE(opened.error().userText.contains("written"));
        EXPECT_FALSE(player.isOpen());
        player.play();
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(MoviePlayer().open(c.path));
    }
}

TEST_F(MoviePlayerTest, OpenedInTheBackgroundTheMovieShowsItsFirstFrame)
{
    MoviePlayer player;
    QFuture<Result<void>> opening = player.openInBackground(moviePath());
    ASSERT_TRUE(waitUntil([&] { return opening.isFinished(); }));
    ASSERT_TRUE(opening.result());
    EXPECT_TRUE(player.hasPicture());
    EXPECT_EQ(player.frameSize(), QSize(320, 180));
    ASSERT_TRUE(waitUntil([&] { return !player.currentFrame().isNull(); }));
    EXPECT_EQ(MovieFixture::indexOf(player.currentFrame()), 0);
}

TEST_F(MoviePlayerTest, ASoundTrackAlonePlaysToItsEnd)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath("sound.mp4");
    ASSERT_TRUE(test::MediaProbe::ffmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "aac", sound}));
    MoviePlayer player;
    ASSERT_TRUE(player.open(sound));
    EXPECT_FALSE(player.hasPicture());
    EXPECT_NEAR(player.duration(), 1.0, 0.1);
    QSignalSpy finished(&player, &MoviePlayer::finished);
    player.play();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(player.position(), player.duration(), 0.01);
}

TEST_F(MoviePlayerTest, ASeekPastTheDataOfACutShortMovieSaysSo)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.mp4");
    // The index at the front, as most cameras and editors write it: the header still promises 4 s.
    ASSERT_TRUE(test::MediaProbe::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x180:rate=10:duration=4",
                                          "-c:v", "libx264", "-g", "10", "-pix_fmt", "yuv420p", "-movflags",
                                          "+faststart", whole}));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString cut = written(dir.filePath("cut.mp4"), file.read(file.size() / 2));
    ASSERT_FALSE(cut.isEmpty());
    MoviePlayer player;
    ASSERT_TRUE(player.open(cut));
    ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0 && !player.currentFrame().isNull(); }));
    QSignalSpy failed(&player, &MoviePlayer::readFailed);
    player.seek(3.8);
    ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    // The frame of a time that has data still shows.
    player.seek(0.5);
    ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_NEAR(player.currentFrameTime(), 0.5, 0.01);
}

} // namespace
} // namespace quillo
