// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MoviePlayer.h"
#include "media/HostileMovies.h"
#include "media/MediaProbe.h"
#include "media/MovieFixture.h"
#include "media/MovieFrameReader.h"
#include "support/WaitUntil.h"

#include <QFile>

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace quillo {
namespace {

using test::HostileMovies;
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

TEST_F(MoviePlayerTest, AfterItsPicturesAreLetGoTheFrameStaysAndSeeksPlayingAndRestoringShowExactFrames)
{
    // A seek nearby, one back, one past a keyframe, the shown frame's full picture asked back (nan), a view
    // resized, and playing on from the frame shown (negative).
    const double restore = std::nan("");
    const double resize = -2.0;
    for (const double target : {1.25, 0.3, 2.45, restore, resize, -1.0}) {
        SCOPED_TRACE(target);
        MoviePlayer player;
        ASSERT_TRUE(player.open(moviePath()));
        player.setViewSize(QSize(160, 160));
        player.seek(1.15);
        ASSERT_TRUE(waitUntil([&] {
            return player.seeksPending() == 0 && player.viewFrame().size() == QSize(160, 90) &&
                   MovieFixture::indexOf(player.currentFrame()) == expectedIndex(1.15);
        }));
        const QImage shown = player.viewFrame();
        player.releasePictures();
        // The full-size picture goes; the frame stays shown, at its time.
        ASSERT_TRUE(waitUntil([&] { return player.currentFrame().isNull(); }));
        EXPECT_EQ(player.viewFrame(), shown);
        EXPECT_TRUE(player.holdsFrameFor(1.15));
        EXPECT_DOUBLE_EQ(player.position(), 1.15);
        if (std::isnan(target)) {
            player.restoreFrame();
            ASSERT_TRUE(waitUntil([&] { return !player.currentFrame().isNull(); }));
            EXPECT_EQ(MovieFixture::indexOf(player.currentFrame()), expectedIndex(1.15));
            EXPECT_EQ(player.viewFrame(), shown);
            EXPECT_DOUBLE_EQ(player.position(), 1.15);
            continue;
        }
        if (target == resize) {
            // The view stretches its picture until asked; then the frame comes at its size.
            player.setViewSize(QSize(80, 80));
            player.restoreView();
            ASSERT_TRUE(waitUntil([&] { return player.viewFrame().size() == QSize(80, 45); }));
            EXPECT_EQ(MovieFixture::indexOf(player.viewFrame()), expectedIndex(1.15));
            continue;
        }
        if (target >= 0) {
            player.seek(target);
            ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
            EXPECT_EQ(MovieFixture::indexOf(player.currentFrame()), expectedIndex(target));
            continue;
        }
        std::vector<int> played;
        QObject::connect(&player, &MoviePlayer::frameChanged, &player,
                         [&] { played.push_back(MovieFixture::indexOf(player.currentFrame())); });
        QSignalSpy finished(&player, &MoviePlayer::finished);
        player.play();
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        ASSERT_FALSE(played.empty());
        EXPECT_GE(played.front(), expectedIndex(1.15));
        EXPECT_TRUE(std::is_sorted(played.begin(), played.end()));
        EXPECT_EQ(played.back(), frames - 1);
    }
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
             Case{"text named .mp4", HostileMovies::written(dir.filePath("notes.mp4"), "not a movie"),
                  "could not be read"},
             Case{"empty file", HostileMovies::written(dir.filePath("empty.mp4"), {}), "could not be read"},
             Case{"declares 16000x16000",
                  HostileMovies::declaringSize(moviePath(), dir.filePath("huge.mp4"), 16000, 16000),
                  "too large"},
             // Its sound is not read once the picture is refused: the movie is not a sound track alone.
             Case{"declares 16000x16000 in its picture too, with sound",
                  HostileMovies::declaringPicture(dir.filePath("huge.mov"), 16000, 16000), "too large"},
             Case{"samples past the end of the file",
                  HostileMovies::samplesPastTheEnd(dir.filePath("lies.mp4")), "cut short"},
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

// The time of the last frame a movie holds, read forward frame by frame (no seek): the last one the decoder
// gives (a damaged packet at the cut may come out of order).
double lastFrameTime(const QString &movie, double duration, double rate)
{
    auto reader = MovieFrameReader::open(movie);
    if (!reader)
        return -1;
    double last = -1;
    for (double t = 0; t < duration; t += 1 / rate) {
        const auto frame = (*reader)->frame(t);
        if (!frame)
            break;
        last = frame->time;
    }
    return last;
}

// A 12 s movie with its index at the front, cut to half its bytes (as a recorder that dies leaves it): a
// seek past its data shows the last frame it holds, moves the playhead there and says so once.
TEST_F(MoviePlayerTest, ASeekPastTheDataOfACutShortMovieShowsItsLastFrame)
{
    constexpr int movieRate = 30;
    QTemporaryDir dir;
    for (const int spacing : {10, 250}) {
        const QString cut = HostileMovies::cutShort(dir.filePath(QStringLiteral("cut %1.mp4").arg(spacing)),
                                                    12, movieRate, spacing, 0.5);
        ASSERT_FALSE(cut.isEmpty());
        const double end = lastFrameTime(cut, 12, movieRate);
        ASSERT_GT(end, 2.0);
        ASSERT_LT(end, 10.0);
        MoviePlayer player;
        ASSERT_TRUE(player.open(cut));
        EXPECT_NEAR(player.duration(), 12.0, 0.1);
        ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0 && !player.currentFrame().isNull(); }));
        QSignalSpy ends(&player, &MoviePlayer::pictureEnds);
        QSignalSpy failed(&player, &MoviePlayer::readFailed);
        struct Target
        {
            const char *name;
            double seconds;
            bool past;
        };
        for (const Target &target :
             {Target{"inside the data", end - 1.0, false}, Target{"just past", end + 0.3, true},
              Target{"far past", 11.8, true}, Target{"inside again", 1.5, false},
              Target{"far past again", 11.0, true}}) {
            SCOPED_TRACE(std::to_string(spacing) + " frames a keyframe, " + target.name);
            player.seek(target.seconds);
            ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
            if (target.past) {
                EXPECT_NEAR(player.currentFrameTime(), end, 0.5 / movieRate);
                EXPECT_DOUBLE_EQ(player.position(), player.currentFrameTime());
                ASSERT_TRUE(player.pictureEnd());
                EXPECT_NEAR(*player.pictureEnd(), end, 0.5 / movieRate);
            } else {
                EXPECT_NEAR(player.currentFrameTime(), target.seconds, 1.0 / movieRate);
                EXPECT_DOUBLE_EQ(player.position(), target.seconds);
            }
        }
        EXPECT_EQ(ends.size(), 1);
        EXPECT_EQ(failed.size(), 0);
        // Playing into the cut stops on the last frame, not at the end the header promises.
        player.seek(end - 0.4);
        ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
        QSignalSpy finished(&player, &MoviePlayer::finished);
        player.play();
        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
        EXPECT_NEAR(player.position(), end, 0.5 / movieRate);
        EXPECT_NEAR(player.currentFrameTime(), end, 0.5 / movieRate);
    }
}

} // namespace
} // namespace quillo
