// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MoviePlayer.h"
#include "media/MovieFixture.h"
#include "support/WaitUntil.h"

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

TEST_F(MoviePlayerTest, AFileThatIsNoMovieIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();
    MoviePlayer player;
    EXPECT_FALSE(player.open(path));
    EXPECT_FALSE(player.isOpen());
    player.play();
    EXPECT_FALSE(player.isPlaying());
}

} // namespace
} // namespace quillo
