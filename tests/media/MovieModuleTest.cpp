// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// FFmpeg and its codecs are mapped on first use only. This program links none of FFmpeg's libraries itself:
// what /proc/self/maps shows, the movie module brought.
#include "media/MovieModule.h"
#include "media/LeftoverRecovery.h"
#include "media/MediaFolder.h"
#include "media/MovieFrameReader.h"
#include "media/MoviePlayer.h"
#include "media/MovieTrimmer.h"
#include "media/StreamWriter.h"
#include "support/MappedLibraries.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// FFmpeg's libraries (and the module) this process maps.
QStringList mappedMovieLibraries()
{
    return mappedLibraries({"/libavcodec.", "/libavformat.", "/libavutil.", "/libswscale.", "/libswresample.",
                            "/libx264.", "/libquillo_movies."});
}

// A one-second 64x48 H.264 movie, written by the ffmpeg program in a process of its own.
bool writeMovie(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral(QUILLO_FFMPEG),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", "-c:v",
                  "libx264", "-pix_fmt", "yuv420p", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

TEST(MovieModuleTest, AnIdleProgramMapsNoMovieLibraryUntilAThumbnailIsRead)
{
    ASSERT_EQ(mappedMovieLibraries(), QStringList()) << "mapped before any movie was touched";

    // What the idle agent does with movies: its media folder prepared and swept, a player made, the
    // writer's ticks and a copy's container worked out.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Result<QString> folder = MediaFolder::prepare(dir.filePath(QStringLiteral("media")));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(LeftoverRecovery::run(*folder).recovered.empty());
    MoviePlayer player;
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(MovieTrimmer::containerOf(QStringLiteral("clip.MOV")), QStringLiteral("mov"));
    using std::chrono::milliseconds;
    EXPECT_EQ(StreamWriter::nextTick(milliseconds(100), milliseconds(130), milliseconds(50)),
              milliseconds(150));
    EXPECT_FALSE(MovieModule::loaded());
    EXPECT_EQ(mappedMovieLibraries(), QStringList()) << "mapped while idle";

    // A video thumbnail loads the module, and with it FFmpeg.
    const QString movie = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(writeMovie(movie));
    auto reader = MovieFrameReader::open(movie);
    ASSERT_TRUE(reader) << reader.error().detail.toStdString();
    const auto frame = (*reader)->frame(0.5);
    ASSERT_TRUE(frame) << frame.error().detail.toStdString();
    EXPECT_EQ(frame->image.size(), QSize(64, 48));
    EXPECT_TRUE(MovieModule::loaded());
    EXPECT_TRUE(MovieModule::loadError().isEmpty());
    const QStringList mapped = mappedMovieLibraries();
    for (const char *prefix : {"/libavcodec.", "/libavformat.", "/libavutil.", "/libquillo_movies."})
        EXPECT_TRUE(mapped.contains(QString::fromLatin1(prefix))) << prefix << " not mapped after first use";
}

// A recording's start loads the module while its countdown runs (run in a process of its own, see CMake).
TEST(MovieModuleTest, PreparingLoadsTheModuleOnAWorker)
{
    ASSERT_FALSE(MovieModule::loaded());
    MovieModule::prepare();
    ASSERT_EVENTUALLY_TRUE(MovieModule::loaded());
    EXPECT_TRUE(mappedMovieLibraries().contains(QStringLiteral("/libavcodec.")));
}

} // namespace
} // namespace quillo
